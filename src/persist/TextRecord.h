// Reading a fixed-size record that was written in text mode (each 0x0A stored as 0x0D 0x0A).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zanbo {

struct TextRecord {
  std::string bytes;    // the first `size` bytes of the data, fewer when the file is short
  bool longer = false;  // the file holds more than `size` bytes of data
  std::string after;    // the data after the first `size` bytes, as far as it was read
};

// CR LF becomes LF again; 0x1A is plain data, so a record holding that byte survives.
// Reads at most 2 x (size + afterSize) + 2 bytes of a file however large it is, so `after`
// holds at least afterSize + 1 bytes whenever the file has that many. Nullopt when the file
// cannot be opened.
std::optional<TextRecord> ReadTextRecord(std::string_view gbkPath, size_t size,
                                         size_t afterSize = 0);

}  // namespace zanbo
