// The schedule of a timed download: a list run again and again (a set number of times or
// without end) at a fixed interval, on the window's timers 1 and 2:
//  - timer 1, the schedule: first due 500 ms after it is armed, then every interval. Its
//    first tick only shows the countdown unless the user chose "立即开始"; each later tick
//    starts a run over the list, or is skipped while a job runs (the count stays);
//  - timer 2, the countdown to the next run in status part 1, every second.
// Status part 0 tells the runs left. The values live in persist/Schedule.h, so a schedule
// survives a restart: the window arms timer 1 again at start-up when config.ini holds one.
//
// Everything here runs on the window's thread (the window owns the timers and forwards
// their ticks); tests call the ticks directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zanbo {

class GrabberWindow;

class TimedDownload {
 public:
  static constexpr int kScheduleTimer = 1;
  static constexpr int kCountdownTimer = 2;
  static constexpr int kFirstTickMs = 500;

  // startBatchRun starts a run over the list (JobController::StartBatchRun in the program).
  TimedDownload(GrabberWindow& window, std::function<void()> startBatchRun)
      : window_(window), startBatchRun_(std::move(startBatchRun)) {}

  // Before the timed command's dialog: no schedule, both timers stopped, both status parts
  // empty.
  void Clear();
  // After the dialog set the schedule values (or at start-up with saved ones): timer 1 is
  // set to its first tick when the list exists and a schedule is set. True when it was.
  bool Arm();

  void OnScheduleTick();   // timer 1
  void OnCountdownTick();  // timer 2

  int32_t Countdown() const { return countdown_; }

 private:
  void ShowCountdown();

  GrabberWindow& window_;
  std::function<void()> startBatchRun_;
  int32_t countdown_ = 0;  // seconds until the next run
};

// "下次下载还有：1小时1分钟1秒" for 3,661 seconds (GBK); hours are not folded into days.
std::string CountdownText(int32_t seconds);

// The interval fields of the address-list dialog, checked in this order.
enum class IntervalError { None, Days, Hours, Minutes };
IntervalError CheckIntervalFields(int days, int hours, int minutes);
// Whole seconds between two runs, at least kMinRepeatInterval.
int32_t RepeatIntervalSeconds(int days, int hours, int minutes);
// The typed repeat count as g_repeatCount holds it: 0 or less means without end.
int32_t RepeatCountOf(int typed);

}  // namespace zanbo
