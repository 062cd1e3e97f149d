/*
 * Checks the repeated-download scheduler against a fake window: the test calls the schedule and
 * countdown ticks itself and counts runs through the callback instead of starting downloads. The
 * schedule is held in the shared globals g_repeatCount, g_repeatInterval and g_timedStarted, and
 * each tick reads g_jobRunning. After a sequence of ticks the tests read the remaining count, the
 * window's timers (id to milliseconds) and status parts 0 and 1. Separate tests cover checking the
 * interval fields, clearing and arming a schedule, and resuming a schedule saved in the window
 * state file.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "jobs/TimedDownload.h"
#include "persist/DataFolderTest.h"
#include "persist/WindowStateFile.h"
#include "platform/Gbk.h"
#include "support/FakeWindow.h"

namespace zanbo::test {
namespace {

class TimedDownloadTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    g_jobRunning = false;
    // A one-entry queue in the crawl's queue-file form; Arm refuses when no queue file exists (see
    // ClearAndArm), so each test starts with a list in place.
    WriteRaw(g_queuePath, "1\7http://a/\3");
  }
  void TearDown() override {
    // A job flag left set by a tick sequence would otherwise make the next test's ticks skip their
    // runs.
    g_jobRunning = false;
    DataFolderTest::TearDown();
  }
  // startAtOnce decides the first tick: when false it only arms the schedule, and when true it
  // starts a run at once.
  void Schedule(int32_t count, int32_t interval, bool startAtOnce) {
    g_repeatCount = count;
    g_repeatInterval = interval;
    g_timedStarted = startAtOnce;
  }

  FakeWindow window_;
  int runs_ = 0;
  // Declared after window_ and runs_ because members are initialised in declaration order and the
  // callback captures this to count runs.
  TimedDownload timed_{window_, [this] { ++runs_; }};
};

// One schedule tick after another; 'J' and 'j' start and end a long job in between.
TEST_F(TimedDownloadTest, TickSequences) {
  struct Tick {
    char event;         // '1' a tick of timer 1, 'J' a job starts, 'j' it ends
    bool runs;          // a run started on this tick
    const char* part0;  // status part 0 afterwards
  };
  struct Case {
    const char* what;
    int32_t count, interval;
    bool startAtOnce;
    std::vector<Tick> ticks;
    // The state after the last tick: the count left, the timers still set (empty once the schedule
    // has ended) and status part 1, where the countdown text goes.
    int32_t countAfter;
    std::map<int, int> timersAfter;
    const char* part1After;
  } cases[] = {
      {"3 runs, the first tick only arms",
       3,
       60,
       false,
       {{'1', false, ""},
        {'1', true, "定时下载还剩：2次"},
        {'1', true, "定时下载还剩：1次"},
        {'1', true, ""}},
       0,
       {},
       ""},
      {"1 run at once: no countdown", 1, 60, true, {{'1', true, ""}}, 0, {}, ""},
      {"without end",
       -1,
       3661,
       true,
       {{'1', true, "无限次下载"}, {'1', true, "无限次下载"}, {'1', true, "无限次下载"}},
       -1,
       {{1, 3661000}, {2, 1000}},
       "下次下载还有：1小时1分钟1秒"},
      {"a run longer than the interval skips a tick",
       2,
       60,
       true,
       {{'1', true, "定时下载还剩：1次"},
        {'J', false, "定时下载还剩：1次"},
        {'1', false, "定时下载还剩：1次"},
        {'j', false, "定时下载还剩：1次"},
        {'1', true, ""}},
       0,
       {},
       ""},
      {"an interval of 0 is a minute",
       -1,
       0,
       false,
       {{'1', false, ""}},
       -1,
       {{1, 60000}, {2, 1000}},
       "下次下载还有：0小时1分钟0秒"},
      {"a last run cut short runs once more", 0, 60, true, {{'1', true, ""}}, 0, {}, ""},
      {"no schedule", kNoSchedule, 60, true, {{'1', false, ""}}, kNoSchedule, {}, ""},
  };
  for (const Case& c : cases) {
    Schedule(c.count, c.interval, c.startAtOnce);
    runs_ = 0;
    // Each case starts with the schedule timer set to its first-tick delay, as Arm leaves it.
    window_.SetTimer(TimedDownload::kScheduleTimer, TimedDownload::kFirstTickMs);
    window_.SetStatusText(0, "");
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      const Tick& t = c.ticks[i];
      int before = runs_;
      if (t.event == '1') timed_.OnScheduleTick();
      // The job flag changes after the tick, so a 'J' step is seen by later ticks only. A '1' tick
      // while a job runs neither starts a run nor uses up the count; the run happens on the first
      // tick after 'j'.
      g_jobRunning = t.event == 'J' || (g_jobRunning && t.event != 'j');
      EXPECT_EQ(runs_ - before, t.runs ? 1 : 0) << c.what << ", step " << i;
      EXPECT_EQ(GbkToUtf8(window_.StatusText(0)), t.part0) << c.what << ", step " << i;
    }
    // With no end the count stays -1 and the timers remain: timer 1 at interval times 1000 (3661 s
    // gives 3661000 ms, and 0 s is treated as 60000 ms) and timer 2 at 1000 ms for the countdown.
    EXPECT_EQ(g_repeatCount, c.countAfter) << c.what;
    EXPECT_EQ(window_.Timers(), c.timersAfter) << c.what;
    EXPECT_EQ(GbkToUtf8(window_.StatusText(1)), c.part1After) << c.what;
    g_jobRunning = false;
  }
}

// With no end and startAtOnce false, the first tick only arms the schedule and sets the countdown
// to the full 60 s. After 59 countdown ticks 1 s is left; the 60th tick clears part 1 and removes
// the countdown timer.
TEST_F(TimedDownloadTest, CountdownCountsToTheNextRun) {
  Schedule(-1, 60, false);
  timed_.OnScheduleTick();
  EXPECT_EQ(timed_.Countdown(), 60);
  for (int i = 0; i < 59; ++i) timed_.OnCountdownTick();
  EXPECT_EQ(GbkToUtf8(window_.StatusText(1)), "下次下载还有：0小时0分钟1秒");
  EXPECT_EQ(window_.Timers().count(TimedDownload::kCountdownTimer), 1u);
  timed_.OnCountdownTick();
  EXPECT_EQ(window_.StatusText(1), "");
  EXPECT_EQ(window_.Timers().count(TimedDownload::kCountdownTimer), 0u);

  struct Case {
    int32_t seconds;
    const char* text;
  } texts[] = {{3661, "下次下载还有：1小时1分钟1秒"},
               {864000, "下次下载还有：240小时0分钟0秒"},
               {59, "下次下载还有：0小时0分钟59秒"}};
  // Hours do not wrap at a day: 864000 s is 240 hours.
  for (const Case& c : texts) EXPECT_EQ(GbkToUtf8(CountdownText(c.seconds)), c.text);
}

// Days must be 0..10, hours 0..23 and minutes 0..59, and the first bad field is reported in that
// order, so {11,24,60} gives Days. An all-zero interval becomes 60 s, and 10d 23h 59m = 864000 +
// 82800 + 3540 = 950340 s.
TEST(TimedDownloadFields, IntervalAndCount) {
  struct Case {
    int days, hours, minutes;
    IntervalError error;
    int32_t seconds;
  } cases[] = {
      {0, 0, 0, IntervalError::None, 60},   {0, 0, 1, IntervalError::None, 60},
      {0, 1, 0, IntervalError::None, 3600}, {10, 23, 59, IntervalError::None, 950340},
      {11, 0, 0, IntervalError::Days, 0},   {-1, 0, 0, IntervalError::Days, 0},
      {0, 24, 0, IntervalError::Hours, 0},  {0, 0, 60, IntervalError::Minutes, 0},
      {11, 24, 60, IntervalError::Days, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckIntervalFields(c.days, c.hours, c.minutes), c.error) << c.days << c.hours;
    if (c.error == IntervalError::None) {
      EXPECT_EQ(RepeatIntervalSeconds(c.days, c.hours, c.minutes), c.seconds) << c.days;
    }
  }
  // A count of zero or less means repeating without end.
  EXPECT_EQ(RepeatCountOf(0), kRepeatWithoutEnd);
  EXPECT_EQ(RepeatCountOf(-5), kRepeatWithoutEnd);
  EXPECT_EQ(RepeatCountOf(3), 3);
}

// Clear resets all three globals to no schedule, removes every timer and blanks part 0; Arm then
// has nothing to arm.
TEST_F(TimedDownloadTest, ClearAndArm) {
  Schedule(3, 120, true);
  window_.SetTimer(TimedDownload::kCountdownTimer, 1000);
  window_.SetStatusText(0, "x");
  timed_.Clear();
  EXPECT_EQ(g_repeatCount, kNoSchedule);
  EXPECT_EQ(g_repeatInterval, 0);
  EXPECT_FALSE(g_timedStarted);
  EXPECT_TRUE(window_.Timers().empty());
  EXPECT_EQ(window_.StatusText(0), "");
  EXPECT_FALSE(timed_.Arm()) << "no schedule";

  // With a schedule but no queue file, Arm fails and sets no timer. Once the file exists, Arm sets
  // only the schedule timer, at 500 ms.
  g_repeatCount = kRepeatWithoutEnd;
  RemoveFile(g_queuePath);
  EXPECT_FALSE(timed_.Arm()) << "no list";
  EXPECT_TRUE(window_.Timers().empty());
  WriteRaw(g_queuePath, "1\7http://a/\3");
  EXPECT_TRUE(timed_.Arm());
  EXPECT_EQ(window_.Timers(), (std::map<int, int>{{1, 500}}));
}

// The program ends during a timed download and starts again: the schedule goes on where it
// was, with the saved count and interval.
TEST_F(TimedDownloadTest, ASavedScheduleResumesAtStartUp) {
  // The save writes the schedule (2 runs, 120 s, already started) and ResetGlobals wipes it. After
  // the load, g_timedStarted is set again, so the first tick runs at once, lowers the count from 2
  // to 1 and sets the schedule timer to the full 120000 ms.
  Schedule(2, 120, true);
  WindowSnapshot snapshot;
  snapshot.screen = {1920, 1080};
  ASSERT_TRUE(SaveWindowState(snapshot));
  ResetGlobals();
  ASSERT_TRUE(LoadWindowState({1920, 1080}).resumeTimedDownload);
  EXPECT_TRUE(timed_.Arm());
  timed_.OnScheduleTick();
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(g_repeatCount, 1);
  EXPECT_EQ(window_.Timers().at(TimedDownload::kScheduleTimer), 120000);
}

}  // namespace
}  // namespace zanbo::test
