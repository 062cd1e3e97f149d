/*
 * Builds, extends and parses the address list. Each address loses its control bytes, is checked
 * against the entry limit, and is stored followed by ETX after an opening depth marker, with no
 * line feeds. ReadUrlList walks the bytes and takes each run that ends in kDepthMarkEnd as the
 * depth for the entries after it.
 */
#include "persist/UrlListFile.h"

#include <algorithm>
#include <cstdlib>

#include "crawl/CrawlState.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace zanbo {
namespace {

// Every new list starts with this marker: depth 1, then the marker's end byte.
const char kFirstDepthMarker[] = {'1', kDepthMarkEnd};

bool IsControlByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// Nothing but spaces: the job start drops spaces from an address, so none would be left.
bool IsBlank(std::string_view entry) {
  return entry.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string ListEntryOf(std::string_view gbkAddress) {
  std::string entry;
  entry.reserve(gbkAddress.size());
  for (char c : gbkAddress)
    if (!IsControlByte(c)) entry += c;
  return entry;
}

bool FitsListEntry(std::string_view gbkAddress) {
  return ListEntryOf(gbkAddress).size() <= kMaxListEntryBytes;
}

ListWriteResult WriteUrlList(const std::string& gbkPath,
                             const std::vector<std::string>& gbkAddresses) {
  std::string text(kFirstDepthMarker, sizeof kFirstDepthMarker);
  for (size_t i = 0; i < gbkAddresses.size(); ++i) {
    std::string entry = ListEntryOf(gbkAddresses[i]);
    // The check runs before anything is written, so a too-long address leaves the old file as it
    // was, and the index lets the caller point at that address.
    if (entry.size() > kMaxListEntryBytes) return {ListWrite::TooLong, i};
    if (!IsBlank(entry)) (text += entry) += ETX;
  }
  if (!ReplaceFileAtomically(gbkPath, text)) return {ListWrite::Failed, 0};
  return {};
}

ListWrite AppendToUrlList(const std::string& gbkPath, std::string_view gbkAddress) {
  std::string entry = ListEntryOf(gbkAddress);
  if (entry.size() > kMaxListEntryBytes) return ListWrite::TooLong;
  if (IsBlank(entry)) return ListWrite::Empty;
  std::string text;
  // Only a new file gets the marker. Appending it to an existing list would start a new depth for
  // the entries that follow.
  if (!PathExists(gbkPath)) text.assign(kFirstDepthMarker, sizeof kFirstDepthMarker);
  (text += entry) += ETX;
  // Raw bytes: no byte of an entry may change.
  return AppendToFile(gbkPath, text) ? ListWrite::Written : ListWrite::Failed;
}

std::vector<ListEntry> ReadUrlList(const std::string& gbkPath) {
  std::vector<ListEntry> entries;
  std::string text = ReadWholeFile(gbkPath).value_or("");
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kDepthMarkEnd) {
      // A damaged file may hold any digits: the depth is clamped, never overflowed.
      long marked = std::strtol(text.substr(start, i - start).c_str(), nullptr, 10);
      depth = static_cast<int>(std::clamp<long>(marked, 0, 1000000));
      start = i + 1;
    } else if (text[i] == ETX) {
      // Each entry takes the depth of the latest marker. For the bytes 1, 0x07, a, ETX, b, ETX,
      // both a and b get depth 1.
      entries.push_back({depth, text.substr(start, i - start)});
      start = i + 1;
    }
  }
  return entries;
}

}  // namespace zanbo
