/*
 * Creates a unique temporary folder with mkdtemp and deletes its whole tree when destroyed.
 */
#include "cli/PrivateDataFolder.h"

#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/Gbk.h"

namespace zanbo::cli {

PrivateDataFolder::PrivateDataFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zanbo-cli.XXXXXX";
  // On failure path_ stays empty, and the destructor skips removal.
  if (::mkdtemp(pattern.data())) path_ = Utf8ToGbk(pattern);
}

PrivateDataFolder::~PrivateDataFolder() {
  if (!path_.empty()) RemoveFolderTree(path_);
}

}  // namespace zanbo::cli
