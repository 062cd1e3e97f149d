// A data folder of the command line's own under the system's temporary folder: its settings,
// lists, history and queue file, so that it never touches the window's, and a window and a
// command line can run at the same time. Removed with everything in it when destroyed.
#pragma once

#include <string>

namespace zanbo::cli {

class PrivateDataFolder {
 public:
  PrivateDataFolder();  // path() is empty when no folder could be made
  ~PrivateDataFolder();
  PrivateDataFolder(const PrivateDataFolder&) = delete;
  PrivateDataFolder& operator=(const PrivateDataFolder&) = delete;

  const std::string& path() const { return path_; }  // GBK

 private:
  std::string path_;
};

}  // namespace zanbo::cli
