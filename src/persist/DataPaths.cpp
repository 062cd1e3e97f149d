/*
 * Works out where the program reads its shipped files, keeps its data and saves downloads, and
 * forms the fixed data-file paths from these folders. InitDataPaths() takes the executable's
 * folder from /proc/self/exe, derives the data folder from the XDG variables or the home folder,
 * and passes both to the overload that sets every global. DefaultSaveFolder reads g_sharedFolder
 * and g_programFolder, so it must run after InitDataPaths.
 */
#include "persist/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "crawl/CrawlState.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"

namespace zanbo {

std::string g_programFolder;
std::string g_sharedFolder;
std::string g_dataFolder;
std::string g_helpPath;
std::string g_configPath;
std::string g_settingsPath;
std::string g_historyPath;
std::string g_historyTempPath;
std::string g_filterPath;
std::string g_allowPath;

namespace {

// An environment value holding an absolute path, as a GBK path; empty otherwise (the XDG
// rules say a relative value is to be ignored).
std::string AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all give an empty result.
  if (!value || value[0] != '/') return {};
  return Utf8ToGbk(value);
}

std::string HomeFolder() {
  std::string home = AbsoluteFromEnv("HOME");
  if (!home.empty()) return home;
  // Without a usable HOME, the password database entry of the real user is tried.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return Utf8ToGbk(pw->pw_dir);
  return {};
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ExecutableFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  std::string exe =
      n > 0 && static_cast<size_t>(n) < sizeof buf ? Utf8ToGbk({buf, size_t(n)}) : std::string();
  size_t slash = exe.rfind('/');
  if (slash != std::string::npos && slash > 0) return exe.substr(0, slash);
  // An executable directly under the root, such as "/zanbo", lies in "/"; with no path at all, the
  // working folder is used, else ".".
  if (slash == 0) return "/";
  char* cwd = ::getcwd(nullptr, 0);
  std::string folder = cwd ? Utf8ToGbk(cwd) : std::string(".");
  std::free(cwd);
  return folder;
}

std::string DataFolderOf(const std::string& programFolder) {
  std::string base = AbsoluteFromEnv("XDG_DATA_HOME");
  if (base.empty()) {
    std::string home = HomeFolder();
    // With neither XDG_DATA_HOME nor a home folder, the data lives beside the program.
    if (home.empty()) return programFolder;
    base = WithoutTrailingSlash(home) + "/.local/share";
  }
  return WithoutTrailingSlash(base) + "/zanbo";
}

// XDG_DOWNLOAD_DIR from user-dirs.dirs ("$HOME/下载" on a Chinese desktop), else ~/Downloads.
std::string UserDownloadFolder() {
  std::string home = WithoutTrailingSlash(HomeFolder());
  std::string config = AbsoluteFromEnv("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  if (std::optional<std::string> dirs = ReadWholeFile(config + "/user-dirs.dirs")) {
    std::istringstream lines(*dirs);
    for (std::string line; std::getline(lines, line);) {
      const std::string_view key = "XDG_DOWNLOAD_DIR=\"";
      if (line.compare(0, key.size(), key) != 0) continue;
      size_t end = line.find('"', key.size());
      if (end == std::string::npos) break;
      std::string value = line.substr(key.size(), end - key.size());
      // Only a leading "$HOME" is expanded: "$HOME/下载" becomes the home folder followed by "/下载".
      if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
      // Only the first XDG_DOWNLOAD_DIR line counts; a value that is not absolute ends the search.
      if (!value.empty() && value[0] == '/') return WithoutTrailingSlash(value);
      break;
    }
  }
  return home + "/Downloads";
}

// A folder of "/" would give "//name"; paths are formed from the folder without it.
std::string PathIn(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

std::string SharedFolderOf(const std::string& programFolder) {
  if (PathExists(PathIn(programFolder, Gbk("教程.html")))) return programFolder;
  size_t slash = programFolder.rfind('/');
  std::string installed =
      (slash == std::string::npos ? std::string() : programFolder.substr(0, slash)) +
      "/share/zanbo";
  return IsFolder(installed) ? installed : programFolder;
}

}  // namespace

void InitDataPaths(std::string_view programFolder, std::string_view dataFolder) {
  g_programFolder = programFolder;
  g_sharedFolder = SharedFolderOf(g_programFolder);
  g_dataFolder = dataFolder;
  MakeFolderTree(g_dataFolder);
  // A data folder of "/" gives paths such as "/urllist.txt" rather than "//urllist.txt".
  std::string data = g_dataFolder == "/" ? "" : g_dataFolder;
  g_helpPath = PathIn(g_sharedFolder, Gbk("教程.html"));
  g_queuePath = data + "/urllist.txt";
  g_configPath = data + "/config.ini";
  g_settingsPath = data + "/setting.pkz";
  g_historyPath = data + "/history.ini";
  g_historyTempPath = data + "/history_temp.pkz";
  g_filterPath = data + "/filter.pkz";
  g_allowPath = data + "/allow.pkz";
}

void InitDataPaths() {
  std::string program = ExecutableFolder();
  InitDataPaths(program, DataFolderOf(program));
}

std::string DefaultSaveFolder() {
  // The program folder is used only when the shared files lie in it (the program is not installed
  // elsewhere), it is a folder, and the process can write to it.
  if (g_sharedFolder == g_programFolder && IsFolder(g_programFolder) &&
      ::access(NativePath(g_programFolder).c_str(), W_OK) == 0)
    return g_programFolder;
  std::string downloads = UserDownloadFolder();
  MakeFolderTree(downloads);
  return downloads;
}

}  // namespace zanbo
