/*
 * Wraps stdio files with optional LF to CR LF conversion on write, and builds whole-file read,
 * write, append and replace helpers on top of them. A File opened for writing remembers its path,
 * and Close removes that file when the closing thread is a cancelled worker, using the cancel
 * token from Thread.h. ReadWholeFile reads raw bytes and converts them afterwards, while the
 * writers convert as they write.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/Thread.h"

namespace zanbo {

File::File(std::string_view gbkPath, Mode mode, bool textMode) : text_(textMode) {
  // Indexed in Mode's order: Read, Write, Append, ReadWrite. An empty path leaves fp_ null, so
  // IsOpen is false.
  static const char* const kModes[] = {"rb", "wb", "ab", "r+b"};
  if (!gbkPath.empty())
    fp_ = std::fopen(NativePath(gbkPath).c_str(), kModes[static_cast<int>(mode)]);
  if (fp_ && mode == Mode::Write) createdPath_ = gbkPath;
}

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fp_(std::exchange(other.fp_, nullptr)),
      text_(other.text_),
      createdPath_(std::move(other.createdPath_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fp_ = std::exchange(other.fp_, nullptr);
    text_ = other.text_;
    createdPath_ = std::move(other.createdPath_);
  }
  return *this;
}

size_t File::Write(std::string_view data) {
  if (!fp_ || data.empty()) return 0;
  if (!text_) return fwrite_unlocked(data.data(), 1, data.size(), fp_);
  size_t done = 0;
  while (done < data.size()) {
    // Each run up to a line feed goes out unchanged, then CR LF stands for the LF. done counts
    // input bytes, so "a\nb" written in full returns 3 though 4 bytes reached the file.
    auto nl = static_cast<const char*>(std::memchr(data.data() + done, '\n', data.size() - done));
    size_t end = nl ? nl - data.data() : data.size();
    if (end > done && fwrite_unlocked(data.data() + done, 1, end - done, fp_) != end - done) break;
    done = end;
    if (!nl || fwrite_unlocked("\r\n", 1, 2, fp_) != 2) break;
    ++done;
  }
  return done;
}

size_t File::Read(char* buf, size_t n) { return fp_ ? std::fread(buf, 1, n, fp_) : 0; }

bool File::Seek(int64_t offset) { return fp_ && fseeko(fp_, offset, SEEK_SET) == 0; }

bool File::Flush() { return fp_ && std::fflush(fp_) == 0; }

bool File::Sync() { return fp_ && std::fflush(fp_) == 0 && ::fsync(fileno(fp_)) == 0; }

bool File::Close() {
  if (!fp_) return false;
  // The stream's error flag is read before fclose frees the stream, so an earlier failed write
  // makes Close false even when fclose itself succeeds.
  bool ok = std::ferror(fp_) == 0;
  ok = std::fclose(fp_) == 0 && ok;
  fp_ = nullptr;
  // Only a file this File created is removed, and only when the closing thread's token is
  // cancelled.
  if (!createdPath_.empty() && CurrentThreadCancelled()) {
    RemoveFile(createdPath_);
    ok = false;
  }
  createdPath_.clear();
  return ok;
}

std::string ToTextMode(std::string_view data) {
  std::string out;
  out.reserve(data.size() + data.size() / 16);
  for (char c : data) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string FromTextMode(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    // A CR with no LF after it, including one at the very end, is kept as data.
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;
    out += data[i];
  }
  return out;
}

std::optional<std::string> ReadWholeFile(std::string_view gbkPath, bool textMode) {
  File f(gbkPath, File::Mode::Read, false);
  if (!f.IsOpen()) return std::nullopt;
  std::string data;
  char buf[65536];
  for (size_t n; (n = f.Read(buf, sizeof buf)) > 0;) data.append(buf, n);
  return textMode ? FromTextMode(data) : data;
}

bool WriteWholeFile(std::string_view gbkPath, std::string_view data, bool textMode) {
  File f(gbkPath, File::Mode::Write, textMode);
  if (!f.IsOpen()) return false;
  bool ok = f.Write(data) == data.size();
  return f.Close() && ok;
}

bool AppendToFile(std::string_view gbkPath, std::string_view data, bool textMode) {
  int fd = ::open(NativePath(gbkPath).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::string converted = textMode ? ToTextMode(data) : std::string();
  std::string_view bytes = textMode ? std::string_view(converted) : data;
  struct stat st;
  // The size before writing, or -1 when fstat fails, in which case a short write is left in the
  // file.
  off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  size_t done = 0;
  for (ssize_t n; done < bytes.size(); done += static_cast<size_t>(n)) {
    n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
  }
  // A full disk cuts the line: the file goes back to its last whole one.
  bool ok = done == bytes.size();
  if (!ok && before >= 0 && ::ftruncate(fd, before) != 0) ok = false;
  return ::close(fd) == 0 && ok;
}

bool ReplaceFileAtomically(std::string_view gbkPath, std::string_view data, bool textMode) {
  // The process id in the name keeps two running processes from writing the same temporary file.
  std::string temp = std::string(gbkPath) + ".tmp" + std::to_string(::getpid());
  File f(temp, File::Mode::Write, textMode);
  if (!f.IsOpen()) return false;
  bool ok = f.Write(data) == data.size();
  ok = ok && f.Sync();
  ok = f.Close() && ok;
  if (ok && RenamePath(temp, gbkPath)) return true;
  // On any failure, including a failed rename, the temporary file is removed.
  RemoveFile(temp);
  return false;
}

}  // namespace zanbo
