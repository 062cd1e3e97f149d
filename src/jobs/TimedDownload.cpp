#include "jobs/TimedDownload.h"

#include <algorithm>
#include <cstdio>

#include "crawl/CrawlState.h"
#include "crawl/GrabberWindow.h"
#include "persist/Schedule.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"

namespace zanbo {

std::string CountdownText(int32_t seconds) {
  char text[128];
  std::snprintf(text, sizeof text, Gbk("下次下载还有：%d小时%d分钟%d秒").c_str(), seconds / 3600,
                seconds % 3600 / 60, seconds % 60);
  return text;
}

IntervalError CheckIntervalFields(int days, int hours, int minutes) {
  if (days < 0 || days > 10) return IntervalError::Days;
  if (hours < 0 || hours > 23) return IntervalError::Hours;
  if (minutes < 0 || minutes > 59) return IntervalError::Minutes;
  return IntervalError::None;
}

int32_t RepeatIntervalSeconds(int days, int hours, int minutes) {
  return std::max(((days * 24 + hours) * 60 + minutes) * 60, kMinRepeatInterval);
}

int32_t RepeatCountOf(int typed) { return typed > 0 ? typed : kRepeatWithoutEnd; }

void TimedDownload::Clear() {
  window_.KillTimer(kScheduleTimer);
  window_.KillTimer(kCountdownTimer);
  g_timedStarted = false;
  g_repeatInterval = 0;
  g_repeatCount = kNoSchedule;
  window_.SetStatusText(0, "");
  window_.SetStatusText(1, "");
}

bool TimedDownload::Arm() {
  if (g_repeatCount < kRepeatWithoutEnd || !PathExists(g_queuePath)) return false;
  window_.SetTimer(kScheduleTimer, kFirstTickMs);
  return true;
}

void TimedDownload::OnScheduleTick() {
  window_.KillTimer(kScheduleTimer);
  window_.KillTimer(kCountdownTimer);
  if (g_repeatCount < kRepeatWithoutEnd) return;  // no schedule
  if (g_repeatCount == 0) {
    // A last run cut short by the program's end, resumed at start-up: run it once more. Taken
    // as a count of 1 it would leave -1, a schedule without end.
    window_.SetStatusText(0, "");
    window_.SetStatusText(1, "");
    if (!g_jobRunning) startBatchRun_();
    return;
  }
  // An interval of 0 would fire without pause.
  const int32_t interval = std::max<int32_t>(g_repeatInterval, kMinRepeatInterval);
  window_.SetTimer(kScheduleTimer, interval * 1000);

  if (g_repeatCount == 1 && g_timedStarted) {
    window_.SetStatusText(1, "");  // this tick starts the last run
  } else {
    countdown_ = interval;
    ShowCountdown();
    window_.SetTimer(kCountdownTimer, 1000);
  }
  if (!g_timedStarted) {
    g_timedStarted = true;  // the first run follows one interval later
    return;
  }
  if (g_jobRunning) return;  // skipped; the next tick comes one interval later

  if (g_repeatCount == kRepeatWithoutEnd) {
    window_.SetStatusText(0, Gbk("无限次下载"));
  } else if (--g_repeatCount > 0) {
    char text[64];
    std::snprintf(text, sizeof text, Gbk("定时下载还剩：%d次").c_str(), g_repeatCount.load());
    window_.SetStatusText(0, text);
  } else {
    window_.KillTimer(kScheduleTimer);
    window_.SetStatusText(0, "");
  }
  startBatchRun_();
}

void TimedDownload::OnCountdownTick() {
  if (--countdown_ > 0) {
    ShowCountdown();
  } else {
    window_.KillTimer(kCountdownTimer);
    window_.SetStatusText(1, "");
  }
}

void TimedDownload::ShowCountdown() { window_.SetStatusText(1, CountdownText(countdown_)); }

}  // namespace zanbo
