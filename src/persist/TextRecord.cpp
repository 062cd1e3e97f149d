#include "persist/TextRecord.h"

#include "platform/TextFile.h"

namespace zanbo {

std::optional<TextRecord> ReadTextRecord(std::string_view gbkPath, size_t size,
                                         size_t afterSize) {
  File file(gbkPath, File::Mode::Read, false);
  if (!file.IsOpen()) return std::nullopt;
  // Every data byte takes one or two stored bytes, so this many stored bytes hold at least
  // size + 1 data bytes whenever the file reaches that far.
  const size_t cap = 2 * (size + afterSize) + 2;
  std::string stored(cap, '\0');
  size_t got = 0;
  for (size_t n; got < cap && (n = file.Read(stored.data() + got, cap - got)) > 0;) got += n;
  stored.resize(got);
  TextRecord record;
  record.bytes = FromTextMode(stored);
  // A CR whose LF was cut off lies beyond the first `size` bytes, so it never shows.
  record.longer = record.bytes.size() > size;
  if (record.bytes.size() > size) {
    record.after = record.bytes.substr(size);
    record.bytes.resize(size);
  }
  return record;
}

}  // namespace zanbo
