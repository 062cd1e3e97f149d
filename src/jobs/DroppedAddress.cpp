#include "jobs/DroppedAddress.h"

#include "crawl/CrawlState.h"
#include "crawl/PageQueue.h"
#include "persist/UrlListFile.h"

namespace zanbo {

// Lines are told apart before the list drops their line breaks with the other control bytes.
std::string DroppedAddress(std::string_view gbkText) {
  size_t start = 0;
  while (start < gbkText.size()) {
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

DropResult QueueDroppedText(std::string_view gbkText) {
  const std::string address = DroppedAddress(gbkText);
  if (address.empty()) return DropResult::Empty;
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
