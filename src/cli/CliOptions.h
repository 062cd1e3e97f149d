// The command line of zanbo-cli: what the window's boxes and settings would hold, as options.
#pragma once

#include <string>
#include <vector>

namespace zanbo::cli {

constexpr int kUnlimitedDepth = 10;  // the depth box's "不限"

struct CliOptions {
  std::vector<std::string> addresses;  // as typed (UTF-8), in order
  std::string listFile;                // --list FILE
  int depthIndex = 0;                  // 0..9 levels, 10 unlimited
  int kinds[6] = {1, 1, 1, 1, 1, 1};   // page, text, picture, music, flash, video
  std::string saveFolder;              // -o DIR (UTF-8); empty: the current directory
  bool byType = false;
  bool mirror = false;  // --mirror: a copy that can be browsed offline
  int threadCount = 7;  // -j 1..7
  // Size bounds, 0 for none, else 1..999: pictures in KB, music and video (flash too) in MB.
  int picMinKb = 0, picMaxKb = 0;
  int musicMinMb = 0, musicMaxMb = 0;
  int videoMinMb = 0, videoMaxMb = 0;
  std::vector<std::string> filterWords, allowWords;  // UTF-8
  bool filterIgnoreCase = false, allowIgnoreCase = false;
  int waitMs = 0;  // --wait SECONDS between two pages
  bool verbose = false;
  bool json = false;
};

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, BadUsage } action = Action::Run;
  CliOptions options;
  std::string error;  // for BadUsage, one line in UTF-8
};

// Parses argv[1..]. Never exits and never touches a file: --list is read by the caller.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// Appends the addresses of a list file (one per line; blank lines and CRs ignored).
// False when the file cannot be read.
bool ReadAddressList(const std::string& nativePath, std::vector<std::string>& out);

// The --help text (UTF-8).
std::string UsageText();

}  // namespace zanbo::cli
