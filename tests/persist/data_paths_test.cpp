/*
 * Checks how InitDataPaths places the data, program and shared folders. Called without arguments,
 * it takes the data folder from XDG_DATA_HOME when that path is absolute, and from
 * HOME/.local/share otherwise; it takes the program folder from the running executable. Given a
 * program folder, it prefers a tutorial beside the program over prefix/share/zanbo. ScopedEnv
 * keeps each test's environment changes from leaking into the next test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "crawl/CrawlState.h"
#include "persist/DataPaths.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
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
  // Restores in reverse order, so a variable set twice ends with the value saved first, which is
  // its original. Names are stored as pointers, so they must outlive the object.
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

  // The trailing slash still gives xdg/zanbo with no double slash, and the folder is created.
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

  // The program folder is this test binary's folder: read from /proc/self/exe, cut at its last
  // slash and converted to GBK.
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::string exeFolder(exe);
  exeFolder.resize(exeFolder.rfind('/'));
  EXPECT_EQ(g_programFolder, Utf8ToGbk(exeFolder));
  EXPECT_EQ(g_helpPath, g_programFolder + "/" + Gbk("教程.html"));
}

// Built, the tutorial lies beside the program; installed under a prefix, it lies in
// prefix/share/zanbo, wherever the prefix is (a package unpacked into any folder works).
// An installed program never saves beside itself, even where it could write.
TEST(DataPaths, TutorialIsFoundBesideTheProgramOrInTheInstalledShareFolder) {
  // When the tutorial lies beside the program, that folder wins even if prefix/share/zanbo exists.
  // Only the installed layout saves into HOME/Downloads, and with neither layout everything falls
  // back to bin.
  struct Case {
    const char* layout;
    bool tutorialBeside;
    bool shareFolder;
    const char* sharedFolder;  // below the temporary folder
    const char* saveFolder;
  } cases[] = {
      {"build tree", true, false, "prefix/bin", "prefix/bin"},
      {"build tree inside a prefix", true, true, "prefix/bin", "prefix/bin"},
      {"installed", false, true, "prefix/share/zanbo", "home/Downloads"},
      {"neither", false, false, "prefix/bin", "prefix/bin"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScopedEnv env;
    env.Set("HOME", (dir / "home").c_str());
    // Unset so that the expected Downloads folder follows from HOME alone.
    env.Set("XDG_CONFIG_HOME", nullptr);
    ASSERT_TRUE(MakeFolderTree(dir / "prefix/bin"));
    if (c.tutorialBeside) {
      ASSERT_TRUE(WriteWholeFile(dir / "prefix/bin/" + Gbk("教程.html"), "x"));
    }
    if (c.shareFolder) {
      ASSERT_TRUE(MakeFolderTree(dir / "prefix/share/zanbo"));
    }

    InitDataPaths(dir / "prefix/bin", dir / "data");
    EXPECT_EQ(g_sharedFolder, dir / c.sharedFolder) << c.layout;
    EXPECT_EQ(g_helpPath, dir / c.sharedFolder + "/" + Gbk("教程.html")) << c.layout;
    EXPECT_EQ(DefaultSaveFolder(), dir / c.saveFolder) << c.layout;
  }
}

// With "/" as both folders, joined paths get a single slash.
TEST(DataPaths, RootFoldersFormPathsWithoutADoubleSlash) {
  InitDataPaths("/", "/");
  EXPECT_EQ(g_configPath, "/config.ini");
  EXPECT_EQ(g_helpPath, "/" + Gbk("教程.html"));
}

}  // namespace
}  // namespace zanbo::test
