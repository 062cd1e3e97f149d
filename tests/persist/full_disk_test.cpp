// A disk that fills up while a data file is rewritten: the old file stays whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "persist/DataFolderTest.h"
#include "persist/History.h"
#include "persist/KeywordList.h"
#include "persist/WindowStateFile.h"
#include "platform/TextFile.h"
#include "support/FakeWindow.h"
#include "support/FileSizeLimit.h"

namespace zanbo::test {
namespace {

// Reuses the fresh data folders and the reset globals, and adds nothing of its own.
class FullDiskTest : public DataFolderTest {};

TEST_F(FullDiskTest, AFailedRewriteLeavesTheOldFileWhole) {
  FakeWindow window;
  std::string history;
  for (int i = 0; i < 90; ++i)
    history += "http://www.site" + std::to_string(i) + ".example.com/pages/index.htm\3";
  KeywordList keywords{true, false, {}};
  for (int i = 0; i < 100; ++i) keywords.keywords.push_back("keyword" + std::to_string(i));
  WindowSnapshot snapshot;
  snapshot.address = "http://new/";

  // Each case pairs a data file with its old bytes and a rewrite that cannot finish under the
  // limit. History must still report true, while settings, window state and the keyword list must
  // report failure.
  struct Case {
    const char* name;
    const std::string& path;
    std::string old;
    std::function<void()> rewrite;
  } cases[] = {
      {"history", g_historyPath, history,
       [&] { EXPECT_TRUE(RecordHistory(window, "http://new/", StartedBy::List, nullptr)); }},
      {"settings", g_settingsPath, std::string(279, '\2'),
       [] { EXPECT_FALSE(WriteSettingsRecord(SettingsRecord{})); }},
      {"window state", g_configPath, std::string(3000, 'c'),
       [&] { EXPECT_FALSE(SaveWindowState(snapshot)); }},
      {"keyword list", g_filterPath, "10old\3",
       [&] { EXPECT_FALSE(WriteKeywordList(g_filterPath, keywords)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw(c.path, c.old);
    {
      // Every old file here is under 4096 bytes, so the limit is always 64. That is below the
      // other old files and, for the 6-byte keyword list, below the 100-keyword list being
      // written.
      FileSizeLimit full(c.old.size() < 4096 ? 64 : 4096);
      c.rewrite();
    }
    EXPECT_EQ(ReadRaw(c.path), c.old);
    // Neither the history scratch file nor a .tmp file named with this process id may be left
    // behind.
    EXPECT_FALSE(PathExists(g_historyTempPath));
    EXPECT_FALSE(PathExists(c.path + ".tmp" + std::to_string(getpid())));
  }
}

// A record line that the disk cuts short is not left half-written: the file stays whole.
TEST_F(FullDiskTest, AnAppendThatDoesNotFitLeavesTheFileWhole) {
  const std::string path = g_historyPath + ".log";
  WriteRaw(path, std::string(100, 'r') + "\r\n");
  {
    // The file holds 102 bytes. Fifty x plus a break written as CR LF would make 154, past 120, so
    // that append fails and leaves nothing behind; "ok" with CR LF makes 106 and fits.
    FileSizeLimit full(120);
    EXPECT_FALSE(AppendToFile(path, std::string(50, 'x') + "\n", true));
    EXPECT_TRUE(AppendToFile(path, "ok\n", true));
  }
  EXPECT_EQ(ReadRaw(path), std::string(100, 'r') + "\r\nok\r\n");
}

}  // namespace
}  // namespace zanbo::test
