// The record files of the current site, kept open while a job writes to them: a crawl logs a
// line or two for every file it saves, and opening the file for each line cost more than
// writing it.
#pragma once

#include <string>
#include <string_view>

#include "platform/TextFile.h"

namespace zanbo {

// Not locked itself: its one user holds g_logLock around every call.
class RecordFiles {
 public:
  // Appends data to the file at gbkPath, which stays open for the next append to the same
  // path. Each append is handed to the system at once, so the file on disk is whole whenever
  // someone reads it. False when the file cannot be opened or written.
  bool Append(const std::string& gbkPath, std::string_view data, bool textMode);
  // Closes every open file (at a job's end).
  void CloseAll();

 private:
  struct OpenFile {
    std::string path;
    bool textMode = false;
    File file;
  };
  OpenFile files_[2];  // the download record and the save record of one site
  int lastUsed_ = 0;
};

}  // namespace zanbo
