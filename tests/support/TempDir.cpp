/*
 * Makes a uniquely named folder with mkdtemp when constructed and removes it recursively when
 * destroyed, ignoring removal errors.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zanbo::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zanbo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace zanbo::test
