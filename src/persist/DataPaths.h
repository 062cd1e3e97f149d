// The program folder, the data folder and the paths of the files the program keeps there.
// All are GBK path strings with "/" and no trailing "/"; they are set once at start-up and
// stay fixed for the life of the process (tests may set them again between cases).
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

extern std::string g_programFolder;  // the executable's folder
extern std::string g_sharedFolder;   // the files the program only reads: see InitDataPaths
extern std::string g_dataFolder;     // $XDG_DATA_HOME/zanbo, else ~/.local/share/zanbo
extern std::string g_helpPath;       // our tutorial, in the shared folder
extern std::string g_configPath;     // config.ini: the window state
extern std::string g_settingsPath;   // setting.pkz
extern std::string g_historyPath;    // history.ini
extern std::string g_historyTempPath;
extern std::string g_filterPath;  // filter.pkz
extern std::string g_allowPath;   // allow.pkz
// g_queuePath (urllist.txt) belongs to the crawl state and is set here as well.

// Finds the folders, creates the data folder with its parents (a failure is silent: every
// later open there simply fails) and forms the paths. The shared folder is the program
// folder when our tutorial lies beside the program (the build tree), else share/zanbo in
// the program folder's parent when that exists (installed: /usr/bin/zanbo reads
// /usr/share/zanbo, and the same holds wherever the package was unpacked), else the
// program folder.
void InitDataPaths();
// The same with given folders, for tests and other front ends.
void InitDataPaths(std::string_view programFolder, std::string_view dataFolder);

// Where files are saved when the settings name no folder: the program folder, or the
// user's download folder (created when missing) when the program folder is not writable
// or the program is installed (its shared folder lies elsewhere): nothing is ever saved
// into a system folder such as /usr/bin, not even by root.
std::string DefaultSaveFolder();

}  // namespace zanbo
