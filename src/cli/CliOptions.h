// The command line of zanbo-cli: what the window's boxes and settings would hold, as options.
#pragma once

#include <string>
#include <vector>

namespace zanbo::cli {

constexpr int kUnlimitedDepth = 10;  // the depth box's "不限"

struct CliOptions {
  std::vector<std::string> addresses;  // as typed (UTF-8), in order
  std::string listFile;                // -i FILE; "-" is standard input
  int depthIndex = 0;                  // 0..9 levels, 10 unlimited
  int kinds[6] = {1, 1, 1, 1, 1, 1};   // page, text, picture, music, flash, video
  std::string saveFolder;              // -P DIR (UTF-8); empty: the current directory
  bool byType = false;
  int threadCount = 7;  // -j 1..7
  // Size bounds, 0 for none, else 1..999: pictures in KB, music and video (flash too) in MB.
  int picMinKb = 0, picMaxKb = 0;
  int musicMinMb = 0, musicMaxMb = 0;
  int videoMinMb = 0, videoMaxMb = 0;
  std::vector<std::string> filterWords, allowWords;  // UTF-8
  bool filterIgnoreCase = false, allowIgnoreCase = false;
  int waitMs = 0;              // -w SECONDS between two pages
  int timeoutSeconds = 16;     // -T: a network call this old is given up; 0 never
  std::string userAgent;       // -U; empty: the window's own agents
  bool checkCertificate = true;
  bool verbose = false;
  bool quiet = false;  // no progress, summary or record lines; errors still show
  bool json = false;
};

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, BadUsage } action = Action::Run;
  CliOptions options;
  std::string error;  // for BadUsage, one line in UTF-8
};

// Parses argv[1..]. Never exits and never touches a file: -i is read by the caller.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// Appends the addresses of a list file (one per line; blank lines and CRs ignored); "-"
// reads standard input. False when the file cannot be read.
bool ReadAddressList(const std::string& nativePath, std::vector<std::string>& out);

// The --help text (UTF-8).
std::string UsageText();

}  // namespace zanbo::cli
