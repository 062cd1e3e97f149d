// The program folder, the data folder and the paths of the files the program keeps there.
// All are GBK path strings with "/" and no trailing "/"; they are set once at start-up and
// stay fixed for the life of the process (tests may set them again between cases).
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

extern std::string g_programFolder;  // the executable's folder
extern std::string g_dataFolder;     // $XDG_DATA_HOME/zanbo, else ~/.local/share/zanbo
extern std::string g_helpPath;       // our tutorial, next to the program
extern std::string g_configPath;     // config.ini: the window state
extern std::string g_settingsPath;   // setting.pkz
extern std::string g_historyPath;    // history.ini
extern std::string g_historyTempPath;
extern std::string g_filterPath;  // filter.pkz
extern std::string g_allowPath;   // allow.pkz
// g_queuePath (urllist.txt) belongs to the crawl state and is set here as well.

// Finds both folders, creates the data folder with its parents (a failure is silent: every
// later open there simply fails) and forms the paths.
void InitDataPaths();
// The same with given folders, for tests and other front ends.
void InitDataPaths(std::string_view programFolder, std::string_view dataFolder);

// Where files are saved when the settings name no folder: the program folder, or the
// user's download folder (created when missing) when the program folder is not writable,
// as it is not for a program installed system-wide.
std::string DefaultSaveFolder();

}  // namespace zanbo
