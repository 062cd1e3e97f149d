/*
 * Keeps up to two record files open: an append reuses the slot with the same path and text mode,
 * and otherwise reopens the slot not used last.
 */
#include "crawl/RecordFiles.h"

namespace zanbo {

bool RecordFiles::Append(const std::string& gbkPath, std::string_view data, bool textMode) {
  int use = -1;
  for (int i = 0; i < 2; ++i)
    if (files_[i].file.IsOpen() && files_[i].path == gbkPath && files_[i].textMode == textMode)
      use = i;
  if (use < 0) {
    // The file not used last gives way: a job alternates between its two records.
    use = 1 - lastUsed_;
    OpenFile& slot = files_[use];
    slot.file.Close();
    slot.file = File(gbkPath, File::Mode::Append, textMode);
    slot.path = gbkPath;
    slot.textMode = textMode;
    if (!slot.file.IsOpen()) return false;
  }
  lastUsed_ = use;
  File& file = files_[use].file;
  // Flush runs even after a short write, so the bytes that were written still reach the system.
  bool ok = file.Write(data) == data.size();
  return file.Flush() && ok;
}

void RecordFiles::CloseAll() {
  for (OpenFile& slot : files_) {
    slot.file.Close();
    slot.path.clear();
  }
}

}  // namespace zanbo
