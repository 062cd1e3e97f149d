#include "persist/AddressLinesFile.h"

#include <algorithm>
#include <cstring>

#include "platform/TextFile.h"

namespace zanbo {

bool WriteAddressLines(const std::string& gbkPath, const std::vector<std::string>& gbkAddresses) {
  std::string text;
  for (const std::string& address : gbkAddresses) (text += address) += '\n';
  return WriteWholeFile(gbkPath, text, true);
}

std::optional<std::vector<std::string>> ReadAddressLines(const std::string& gbkPath) {
  File file(gbkPath, File::Mode::Read, false);
  if (!file.IsOpen()) return std::nullopt;
  std::vector<std::string> lines;
  // Read a window at a time, so a huge file costs no more than the lines taken from it.
  std::string buffer;
  size_t pos = 0;
  bool eof = false;
  while (lines.size() < kMaxImportedLines) {
    if (buffer.size() - pos < kImportLineWindow && !eof) {
      buffer.erase(0, pos);
      pos = 0;
      char chunk[kImportLineWindow * 4];
      size_t got = file.Read(chunk, sizeof chunk);
      eof = got == 0;
      buffer.append(chunk, got);
      continue;
    }
    size_t window = std::min(buffer.size() - pos, kImportLineWindow);
    const char* start = buffer.data() + pos;
    const char* lineFeed = static_cast<const char*>(std::memchr(start, '\n', window));
    size_t length = lineFeed ? static_cast<size_t>(lineFeed - start) : window;
    // Without a line feed only the file's last line counts, and only when it is short.
    if (!lineFeed && (!eof || length == 0 || length >= kImportLineWindow)) break;
    std::string line(start, length);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos += length + (lineFeed ? 1 : 0);
  }
  return lines;
}

}  // namespace zanbo
