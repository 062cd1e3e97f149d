/*
 * Formats byte counts and the live progress line, and counts the queued pages by scanning the
 * queue file's separator bytes from a given offset.
 */
#include "cli/ProgressLine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/TextFile.h"

namespace zanbo::cli {

std::string ByteSize(long long bytes) {
  static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  // Divides by 1024 until the value is under 1024 or the unit is TB: 1536 bytes gives 1.5 KB, and
  // plain bytes print without decimals.
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string ProgressLine(const ProgressFigures& f) {
  int whole = static_cast<int>(f.seconds);
  // The average rate over the whole run; zero seconds gives "0 B" rather than a division by zero.
  std::string rate = f.seconds > 0 ? ByteSize(static_cast<long long>(f.bytes / f.seconds)) : "0 B";
  char line[256];
  std::snprintf(line, sizeof line,
                "网页 %d 已下载，%d 排队 | 文件 %d 已保存，%d 失败 | %s，%s/秒 | %d:%02d", f.pages,
                f.queued, f.saved, f.failed, ByteSize(f.bytes).c_str(), rate.c_str(), whole / 60,
                whole % 60);
  return line;
}

int QueuedPages(const std::string& gbkQueuePath, int64_t offset, int depthLimit) {
  File queue(gbkQueuePath, File::Mode::Read, false);
  if (!queue.IsOpen() || !queue.Seek(offset)) return 0;
  int count = 0;
  bool counting = true;
  std::string item;
  char buffer[65536];
  // Each \x03 ends an entry, counted only while the last depth marker allowed it; only the first
  // 16 bytes since the last separator are kept, for atoi.
  for (size_t got; (got = queue.Read(buffer, sizeof buffer)) > 0;) {
    for (size_t i = 0; i < got; ++i) {
      char c = buffer[i];
      if (c == '\x03') {
        if (counting) ++count;
        item.clear();
      } else if (c == '\x07') {
        // A depth marker: the entries after it are that deep.
        counting = depthLimit > 9 || std::atoi(item.c_str()) <= depthLimit;
        item.clear();
      } else if (item.size() < 16) {
        item += c;
      }
    }
  }
  return count;
}

}  // namespace zanbo::cli
