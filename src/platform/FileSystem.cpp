#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Gbk.h"

namespace zanbo {
namespace fs = std::filesystem;

std::string NativePath(std::string_view gbkPath) { return GbkToUtf8(gbkPath); }

bool PathExists(std::string_view gbkPath) {
  struct stat st;
  return !gbkPath.empty() && ::lstat(NativePath(gbkPath).c_str(), &st) == 0;
}

bool IsFolder(std::string_view gbkPath) {
  struct stat st;
  return !gbkPath.empty() && ::stat(NativePath(gbkPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(std::string_view gbkPath) {
  if (gbkPath.empty()) return false;
  return ::mkdir(NativePath(gbkPath).c_str(), 0755) == 0 || IsFolder(gbkPath);
}

bool MakeFolderTree(std::string_view gbkPath) {
  if (gbkPath.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(NativePath(gbkPath)), ec);
  return IsFolder(gbkPath);
}

// Permission bits alone cannot tell: root passes every access check, while a read-only
// mount or a kernel folder such as /proc refuses even root. So a file is made and removed.
bool CanWriteIn(std::string_view gbkFolder) {
  if (!MakeFolderTree(gbkFolder)) return false;
  std::string probe = NativePath(gbkFolder) + "/.zanbo-write-test-XXXXXX";
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  const bool written = ::write(fd, "z", 1) == 1;
  const bool closed = ::close(fd) == 0;
  ::unlink(probe.c_str());
  return written && closed;
}

bool RemoveFile(std::string_view gbkPath) {
  return !gbkPath.empty() && std::remove(NativePath(gbkPath).c_str()) == 0;
}

bool RemoveFolderTree(std::string_view gbkPath) {
  if (gbkPath.empty()) return false;
  std::error_code ec;
  // remove_all never follows a symbolic link inside the tree.
  fs::remove_all(fs::path(NativePath(gbkPath)), ec);
  return !ec && !PathExists(gbkPath);
}

bool RenamePath(std::string_view from, std::string_view to) {
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool ReplaceWithPath(std::string_view from, std::string_view to) {
  std::string source = NativePath(from), target = NativePath(to);
  // Exchanged, then the old content dropped: ext4 starts writing a file out at once when it
  // is renamed over another, which an exchange does not ask for.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    if (::unlink(source.c_str()) == 0) return true;
    // What stood at to was no file (a folder, say): put both back.
    ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    return false;
  }
  return std::rename(source.c_str(), target.c_str()) == 0;
}

bool LinkOrCopyFile(std::string_view from, std::string_view to) {
  std::string source = NativePath(from), target = NativePath(to);
  ::unlink(target.c_str());
  if (::link(source.c_str(), target.c_str()) == 0) return true;
  std::error_code error;
  if (fs::copy_file(source, target, fs::copy_options::overwrite_existing, error)) return true;
  ::unlink(target.c_str());
  return false;
}

int64_t FileSize(std::string_view gbkPath) {
  struct stat st;
  if (gbkPath.empty() || ::stat(NativePath(gbkPath).c_str(), &st) != 0) return -1;
  return st.st_size;
}

std::string SafeComponent(std::string_view gbkName) {
  std::string out;
  out.reserve(gbkName.size());
  bool onlyDots = true;
  for (size_t i = 0; i < gbkName.size(); ++i) {
    unsigned char c = gbkName[i];
    unsigned char next = i + 1 < gbkName.size() ? gbkName[i + 1] : 0;
    // Only a real trail byte (0x40..0xFE but 0x7F) makes a double-byte character: after a
    // lead byte a "/" is still a "/".
    if (c >= 0x81 && c <= 0xFE && next >= 0x40 && next <= 0xFE && next != 0x7F) {
      out += gbkName[i];
      out += gbkName[++i];
      onlyDots = false;
      continue;
    }
    // A zero byte would end the name early in the system call.
    if (c == '/' || c == '\\' || c == '\0') c = '_';
    if (c != '.') onlyDots = false;
    out += static_cast<char>(c);
  }
  if (onlyDots)
    for (char& c : out) c = '_';
  return out;
}

}  // namespace zanbo
