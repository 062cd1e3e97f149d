// Files as the program stores them: text mode (each 0x0A stored as 0x0D 0x0A) for records,
// saved pages and the two settings files; raw bytes for everything else.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace zanbo {

// An open file. Writes in text mode turn every line feed into CR LF on the way out.
// A file created (Mode::Write) by a worker thread that is terminated before it closes the
// file is unfinished: closing it removes it, so no cut-short file stays under its name.
class File {
 public:
  enum class Mode { Read, Write, Append, ReadWrite };

  File() = default;
  File(std::string_view gbkPath, Mode mode, bool textMode);
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool IsOpen() const { return fp_ != nullptr; }
  // Returns the number of input bytes written (all of them unless the disk failed).
  size_t Write(std::string_view data);
  size_t Read(char* buf, size_t n);
  bool Seek(int64_t offset);
  bool Flush();  // handed to the system: nothing left in our buffer
  bool Sync();   // flushed to the disk

  bool Close();  // true when everything reached the file

 private:
  std::FILE* fp_ = nullptr;
  bool text_ = false;
  std::string createdPath_;  // Mode::Write only
};

// Whole-file helpers. Reading in text mode turns CR LF into LF; a 0x1A byte is data.
std::optional<std::string> ReadWholeFile(std::string_view gbkPath, bool textMode = false);
bool WriteWholeFile(std::string_view gbkPath, std::string_view data, bool textMode = false);
bool AppendToFile(std::string_view gbkPath, std::string_view data, bool textMode = false);
// Writes to a temporary file beside the target and renames it over the target, so a
// crash or a full disk never leaves the user's file cut short.
bool ReplaceFileAtomically(std::string_view gbkPath, std::string_view data, bool textMode = false);

std::string ToTextMode(std::string_view data);    // LF -> CR LF
std::string FromTextMode(std::string_view data);  // CR LF -> LF

}  // namespace zanbo
