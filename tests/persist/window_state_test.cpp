/*
 * Checks how the window layout is saved to config.ini and restored. SaveWindowState writes a
 * WindowSnapshot, together with the window state globals, as one record of kWindowStateSize bytes
 * in text mode. LoadWindowState reads the record into g_windowState and returns a WindowRestore
 * plan. Each field is checked against its limits and the screen size, and a field that fails falls
 * back to its default. The repeat schedule is restored only when its queue list exists, and the
 * program's own settings, such as the job pace, follow the record as extra lines. ResetGlobals
 * clears the globals between saving and loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "persist/DataFolderTest.h"
#include "persist/OwnSettings.h"
#include "persist/WindowState.h"
#include "persist/WindowStateFile.h"
#include "platform/Gbk.h"

namespace zanbo::test {
namespace {

using WindowStateTest = DataFolderTest;

// The screen LoadWindowState checks positions against; the default window is centred on it.
constexpr ScreenSize kScreen{1920, 1080};

// A layout that passes every limit, with values chosen to hit bytes that text mode treats
// specially.
WindowSnapshot Snapshot() {
  WindowSnapshot s;
  s.screen = kScreen;
  s.mainWindow = WindowRect{26, 10, 1000, 700};  // 26 is 0x1A and 10 a line feed on disk
  s.floatingWindow = WindowPoint{1800, 900};
  bool kinds[6] = {true, false, true, false, false, true};
  std::copy(kinds, kinds + 6, s.kinds);
  s.depthIndex = 3;
  s.address = "http://example.com/" + Gbk("网页");
  return s;
}

// A record written straight to config.ini, as an older run or another copy would leave it.
void StoreRecord(const WindowState& state) {
  ASSERT_TRUE(WriteWholeFile(g_configPath, EncodeWindowState(state), true));
}

// (1920 - 868) / 2 = 526 and (1080 - 652) / 2 = 214, so the default 868 x 652 window is centred on
// kScreen.
TEST_F(WindowStateTest, WithoutAFileTheWindowIsCentredWithEveryKindChecked) {
  WindowRestore plan = LoadWindowState(kScreen);
  EXPECT_EQ(plan.found, WindowStateFound::NoFile);
  EXPECT_EQ(plan.mainWindow, (WindowRect{526, 214, 868, 652}));
  EXPECT_FALSE(plan.floatingWindow);
  EXPECT_TRUE(plan.floatingShown);
  EXPECT_EQ(plan.skin, 9);
  for (bool kind : plan.kinds) EXPECT_TRUE(kind);
  EXPECT_EQ(g_repeatCount, kNoSchedule);
  EXPECT_EQ(g_repeatInterval, 60);
}

// Fields that WindowSnapshot lacks, such as skin, autoOpen, reserved bytes and the schedule, are
// taken from the globals when saving and put back into them when loading.
TEST_F(WindowStateTest, SavedStateComesBackIncludingBytesTextModeWouldMangle) {
  g_windowState.skin = 4;
  g_windowState.autoOpen = 1;
  g_windowState.floatingShown = 0;
  g_windowState.reserved56[2] = 0x55;  // not ours: kept as read
  g_repeatCount = 5;
  g_repeatInterval = 3600;
  g_timedStarted = true;
  WriteRaw(g_queuePath, "1\7http://a/\3");  // a schedule lives only with its list
  ASSERT_TRUE(SaveWindowState(Snapshot()));

  std::string disk = ReadRaw(g_configPath);
  EXPECT_EQ(disk.size(), kWindowStateSize + 1);  // the 0x0A of top = 10 is stored as CR LF
  // mainLeft is a four-byte little-endian int at offset 4. mainTop's first byte, 0x0A, follows it
  // as CR LF.
  EXPECT_EQ(disk.substr(4, 6), std::string("\x1A\0\0\0\x0D\x0A", 6));

  // Clears the globals so that every value checked below must have come from the file.
  ResetGlobals();
  WindowRestore plan = LoadWindowState(kScreen);
  ASSERT_EQ(plan.found, WindowStateFound::Loaded);
  EXPECT_EQ(plan.mainWindow, (WindowRect{26, 10, 1000, 700}));
  EXPECT_EQ(plan.floatingWindow, (WindowPoint{1800, 900}));
  EXPECT_FALSE(plan.floatingShown);
  EXPECT_TRUE(plan.autoOpen);
  EXPECT_EQ(plan.skin, 4);
  EXPECT_EQ(plan.depthIndex, 3);
  EXPECT_EQ(std::vector<bool>(plan.kinds, plan.kinds + 6),
            (std::vector<bool>{true, false, true, false, false, true}));
  EXPECT_EQ(plan.address, Snapshot().address);
  EXPECT_EQ(g_windowState.reserved56[2], 0x55);
  EXPECT_EQ(g_repeatCount, 5);
  EXPECT_EQ(g_repeatInterval, 3600);
  EXPECT_TRUE(g_timedStarted);
}

// Each case breaks one field of an otherwise valid record, and a failing field drops only itself.
// Width below 868, height 2401 or a position off the screen leaves that window where it is. Skin
// 10 becomes 9 in both the plan and g_windowState. A depth outside 0..10 becomes 0, repeat -3
// means no schedule, and interval 59 becomes 60. Only 1 checks a kind box.
TEST_F(WindowStateTest, LoadLimitsApplyFieldByField) {
  struct Case {
    const char* what;
    void (*change)(WindowState&);
    void (*check)(const WindowRestore&);
  } cases[] = {
      {"width 867 leaves the window where it is but restores the rest",
       [](WindowState& s) { s.mainWidth = 867; },
       [](const WindowRestore& p) {
         EXPECT_FALSE(p.mainWindow);
         EXPECT_EQ(p.address, "http://a/");
         EXPECT_EQ(p.depthIndex, 2);
         EXPECT_TRUE(p.floatingWindow);
       }},
      {"width 868 moves it", [](WindowState& s) { s.mainWidth = 868; },
       [](const WindowRestore& p) {
         EXPECT_EQ(p.mainWindow, (WindowRect{0, 0, 868, 652}));
       }},
      {"height 2401", [](WindowState& s) { s.mainHeight = 2401; },
       [](const WindowRestore& p) { EXPECT_FALSE(p.mainWindow); }},
      {"left beyond the screen", [](WindowState& s) { s.mainLeft = 1921; },
       [](const WindowRestore& p) { EXPECT_FALSE(p.mainWindow); }},
      {"floating window above the screen", [](WindowState& s) { s.floatingTop = -1; },
       [](const WindowRestore& p) { EXPECT_FALSE(p.floatingWindow); }},
      {"skin 10", [](WindowState& s) { s.skin = 10; },
       [](const WindowRestore& p) {
         EXPECT_EQ(p.skin, 9);
         EXPECT_EQ(g_windowState.skin, 9);
       }},
      {"depth 11", [](WindowState& s) { s.depthIndex = 11; },
       [](const WindowRestore& p) { EXPECT_EQ(p.depthIndex, 0); }},
      {"depth -1", [](WindowState& s) { s.depthIndex = -1; },
       [](const WindowRestore& p) { EXPECT_EQ(p.depthIndex, 0); }},
      {"depth 10 (unlimited)", [](WindowState& s) { s.depthIndex = 10; },
       [](const WindowRestore& p) { EXPECT_EQ(p.depthIndex, 10); }},
      {"repeat -3 and interval 59",
       [](WindowState& s) {
         s.repeatCount = -3;
         s.repeatInterval = 59;
       },
       [](const WindowRestore&) {
         EXPECT_EQ(g_repeatCount, kNoSchedule);
         EXPECT_EQ(g_repeatInterval, 60);
       }},
      {"a kind box saved as 2 is not checked", [](WindowState& s) { s.kinds[0] = 2; },
       [](const WindowRestore& p) { EXPECT_FALSE(p.kinds[0]); }},
      {"an address without a terminator is cut at 1,999 bytes",
       [](WindowState& s) { std::fill(s.address, s.address + kSavedAddressSize, 'x'); },
       [](const WindowRestore& p) { EXPECT_EQ(p.address, std::string(1999, 'x')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowState state;
    // Width 868, height 652 and depth 2 pass the limits, so only the case's change decides the
    // outcome.
    state.mainWidth = 868;
    state.mainHeight = 652;
    state.depthIndex = 2;
    std::memcpy(state.address, "http://a/", 9);
    c.change(state);
    StoreRecord(state);
    WindowRestore plan = LoadWindowState(kScreen);
    ASSERT_EQ(plan.found, WindowStateFound::Loaded);
    c.check(plan);
  }
}

// Any length but kWindowStateSize is Damaged and gives the defaults and no schedule, even a
// doubled record.
TEST_F(WindowStateTest, ARecordOfAnyOtherLengthIsIgnoredAsAWhole) {
  WindowState state;
  state.skin = 3;
  std::string record = EncodeWindowState(state);
  for (std::string bytes : {std::string(), record.substr(0, kWindowStateSize - 1), record + "x",
                            record + record, std::string(5 << 20, '\x0A')}) {
    WriteRaw(g_configPath, bytes);
    // Set beforehand so the check shows that a damaged file clears the schedule rather than
    // leaving it as it was.
    g_repeatCount = 7;
    WindowRestore plan = LoadWindowState(kScreen);
    EXPECT_EQ(plan.found, WindowStateFound::Damaged) << bytes.size();
    EXPECT_FALSE(plan.mainWindow);  // the window stays where it was put
    EXPECT_EQ(plan.skin, 9);
    EXPECT_TRUE(plan.kinds[5]);
    EXPECT_EQ(g_repeatCount, kNoSchedule);
  }
}

// The window's pace follows the record as a line of our own; the record stays readable only
// when nothing but such lines follows it.
TEST_F(WindowStateTest, ThePaceFollowsTheRecordAsALineOfOurOwn) {
  g_jobPace = JobPace::Fast;
  ASSERT_TRUE(SaveWindowState(Snapshot()));
  std::string disk = ReadRaw(g_configPath);
  // The pace line is 17 bytes with its CR LF and comes last in the file.
  EXPECT_EQ(disk.substr(disk.size() - 17), "zanbo-pace=fast\r\n");
  // ResetGlobals and ResetOwnSettings both run before the load, so the Fast checked next is
  // expected to come from the pace line.
  ResetGlobals();
  ResetOwnSettings();
  EXPECT_EQ(LoadWindowState(kScreen).found, WindowStateFound::Loaded);
  EXPECT_EQ(g_jobPace, JobPace::Fast);

  const std::string record = EncodeWindowState(WindowState{});
  struct Case {
    std::string after;
    bool loaded;
    JobPace pace;
  } cases[] = {
      {"zanbo-later=1\nzanbo-pace=fast\n", true, JobPace::Fast},
      {"zanbo-pace=steady\n", true, JobPace::Steady},
      {"zanbo-pace=fast\nx\n", false, JobPace::Steady},
      {"zanbo-pace=warp\n", false, JobPace::Steady},
      {"zanbo-pace=fast", false, JobPace::Steady},
      {std::string(kOwnSettingsMaxSize, 'z') + "\n", false, JobPace::Steady},
  };
  // Unknown zanbo- keys are passed over. Any other line, an unknown pace, a last line without its
  // newline, or a tail longer than kOwnSettingsMaxSize makes the whole file unreadable, and the
  // pace returns to Steady.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.substr(0, 40));
    ASSERT_TRUE(WriteWholeFile(g_configPath, record + c.after, true));
    // Fast is set before each load to show whether the load set the pace or reset it.
    g_jobPace = JobPace::Fast;
    EXPECT_EQ(LoadWindowState(kScreen).found == WindowStateFound::Loaded, c.loaded);
    EXPECT_EQ(g_jobPace, c.pace);
  }
}

// A schedule whose list is gone is dropped, so it cannot come back as a count of -1 that
// nothing runs; a list that an interactive run had set aside comes back first.
TEST_F(WindowStateTest, AScheduleLeftRunningResumesOnlyWithItsList) {
  // Counts -1, 0 and positive counts resume when the list exists, and -2 never resumes. Without a
  // list the count becomes -2 and g_timedStarted false. A list under the .schedule name is moved
  // back to g_queuePath.
  enum List { None, InPlace, Aside };
  struct Case {
    int32_t repeat;
    List list;
    bool resumes;
    int32_t countAfter;
  } cases[] = {{-1, InPlace, true, -1},  {3, InPlace, true, 3}, {0, InPlace, true, 0},
               {-2, InPlace, false, -2}, {-1, None, false, -2}, {4, None, false, -2},
               {-1, Aside, true, -1}};
  const std::string aside = g_queuePath + ".schedule";
  for (const Case& c : cases) {
    WindowState state;
    state.repeatCount = c.repeat;
    // timedStarted is set in every stored record, so the outcome depends only on the count and the
    // list.
    state.timedStarted = 1;
    StoreRecord(state);
    // Each case starts with no queue file and places its own.
    RemoveFile(g_queuePath);
    if (c.list != None) WriteRaw(c.list == Aside ? aside : g_queuePath, "1\7http://a/\3");
    EXPECT_EQ(LoadWindowState(kScreen).resumeTimedDownload, c.resumes) << c.repeat;
    EXPECT_EQ(g_repeatCount, c.countAfter) << c.repeat << " " << c.list;
    // When the count already means no schedule, g_timedStarted is left unchecked.
    if (c.repeat != kNoSchedule) {
      EXPECT_EQ(g_timedStarted, c.list != None) << c.repeat;
    }
    // Whatever the case, the set-aside copy must not remain after loading.
    EXPECT_FALSE(PathExists(aside));
    if (c.list != None) {
      EXPECT_EQ(ReadRaw(g_queuePath), "1\7http://a/\3");
    }
  }
}

// A later save keeps the positions already in the file when its main window fails the width limit,
// its floating window is off the screen, or it has no main rectangle. depthIndex -1 is still
// stored as given, and the address only up to 1,999 bytes.
TEST_F(WindowStateTest, SavingKeepsStoredPositionsThatFailTheLimits) {
  ASSERT_TRUE(SaveWindowState(Snapshot()));
  WindowSnapshot later = Snapshot();
  later.mainWindow = WindowRect{100, 100, 867, 700};
  later.floatingWindow = WindowPoint{-200, 5};
  later.depthIndex = -1;
  later.address = std::string(2500, 'y');
  ASSERT_TRUE(SaveWindowState(later));
  later.mainWindow.reset();  // minimised
  ASSERT_TRUE(SaveWindowState(later));

  ResetGlobals();
  WindowRestore plan = LoadWindowState(kScreen);
  EXPECT_EQ(plan.mainWindow, (WindowRect{26, 10, 1000, 700}));
  EXPECT_EQ(plan.floatingWindow, (WindowPoint{1800, 900}));
  // The raw -1 stays in g_windowState while the plan gets 0 from the depth limit on loading.
  EXPECT_EQ(g_windowState.depthIndex, -1);
  EXPECT_EQ(plan.depthIndex, 0);
  EXPECT_EQ(plan.address, std::string(1999, 'y'));
}

}  // namespace
}  // namespace zanbo::test
