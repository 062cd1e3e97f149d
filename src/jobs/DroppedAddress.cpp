/*
 * Turns a dropped text into one queued address. DroppedAddress picks the first non-blank line in
 * list-entry form, IsWebAddress refuses other schemes, and QueueDroppedText checks length and
 * duplicates before appending to g_queuePath, mapping each list-write outcome to a DropResult.
 */
#include "jobs/DroppedAddress.h"

#include "crawl/CrawlState.h"
#include "crawl/PageQueue.h"
#include "persist/UrlListFile.h"

namespace zanbo {

// Lines are told apart before the list drops their line breaks with the other control bytes.
std::string DroppedAddress(std::string_view gbkText) {
  size_t start = 0;
  while (start < gbkText.size()) {
    // Either byte ends a line, so a CRLF pair yields an empty line between them, which is skipped
    // like any blank line.
    size_t end = gbkText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = gbkText.size();
    const std::string line = ListEntryOf(gbkText.substr(start, end - start));
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos)
      return line.substr(first, line.find_last_not_of(' ') + 1 - first);
    start = end + 1;
  }
  return {};
}

bool IsWebAddress(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return true;
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string scheme;
  for (char c : address.substr(0, colon)) {
    if (isLetter(c))
      scheme += static_cast<char>(c | 0x20);
    else if (!scheme.empty() && (isDigit(c) || c == '+' || c == '-' || c == '.'))
      scheme += c;
    else
      return true;  // no scheme before the colon: a host name or a path
  }
  if (scheme == "http" || scheme == "https") return true;
  return colon + 1 < address.size() && isDigit(address[colon + 1]);  // a port
}

DropResult QueueDroppedText(std::string_view gbkText) {
  const std::string address = DroppedAddress(gbkText);
  if (address.empty()) return DropResult::Empty;
  if (!IsWebAddress(address)) return DropResult::NotWeb;
  if (!FitsListEntry(address)) return DropResult::TooLong;
  if (!IsNewPageUrl(address.c_str())) return DropResult::Duplicate;
  switch (AppendToUrlList(g_queuePath, address)) {
    case ListWrite::Written:
      return DropResult::Queued;
    case ListWrite::TooLong:
      return DropResult::TooLong;
    case ListWrite::Empty:
      return DropResult::Empty;
    case ListWrite::Failed:
      break;
  }
  return DropResult::NotWritten;
}

}  // namespace zanbo
