#include "jobs/DroppedAddress.h"

#include "crawl/CrawlState.h"
#include "crawl/PageQueue.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace zanbo {

std::string DroppedAddress(std::string_view gbkText) {
  size_t start = 0;
  while (start < gbkText.size()) {
    size_t end = gbkText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = gbkText.size();
    std::string line;
    for (char c : gbkText.substr(start, end - start))
      if (static_cast<unsigned char>(c) >= 0x20) line += c;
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
  if (address.size() > kMaxDroppedAddress) return DropResult::TooLong;
  if (!IsNewPageUrl(address.c_str())) return DropResult::Duplicate;
  // One write, appended: a crawl thread's entry cannot land inside ours.
  std::string entry = PathExists(g_queuePath) ? "" : std::string("1") + kDepthMarkEnd;
  entry += address;
  entry += ETX;
  return AppendToFile(g_queuePath, entry) ? DropResult::Queued : DropResult::NotWritten;
}

}  // namespace zanbo
