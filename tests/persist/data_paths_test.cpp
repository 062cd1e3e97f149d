#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "crawl/CrawlState.h"
#include "persist/DataPaths.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/TempDir.h"

namespace zanbo::test {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->second ? setenv(it->first, it->second->c_str(), 1) : unsetenv(it->first);
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(DataPaths, FoldersFollowTheExecutableAndTheXdgRules) {
  TempDir dir;
  ScopedEnv env;
  env.Set("HOME", (dir / "home").c_str());

  env.Set("XDG_DATA_HOME", (dir / "xdg/").c_str());
  InitDataPaths();
  EXPECT_EQ(g_dataFolder, dir / "xdg/zanbo");
  EXPECT_TRUE(IsFolder(g_dataFolder));
  EXPECT_EQ(g_queuePath, dir / "xdg/zanbo/urllist.txt");
  EXPECT_EQ(g_historyTempPath, dir / "xdg/zanbo/history_temp.pkz");

  env.Set("XDG_DATA_HOME", "relative/data");  // to be ignored
  InitDataPaths();
  EXPECT_EQ(g_dataFolder, dir / "home/.local/share/zanbo");
  EXPECT_TRUE(IsFolder(g_dataFolder));

  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::string exeFolder(exe);
  exeFolder.resize(exeFolder.rfind('/'));
  EXPECT_EQ(g_programFolder, Utf8ToGbk(exeFolder));
  EXPECT_EQ(g_helpPath, g_programFolder + "/" + Gbk("教程.html"));
}

TEST(DataPaths, RootFoldersFormPathsWithoutADoubleSlash) {
  InitDataPaths("/", "/");
  EXPECT_EQ(g_configPath, "/config.ini");
  EXPECT_EQ(g_helpPath, "/" + Gbk("教程.html"));
}

}  // namespace
}  // namespace zanbo::test
