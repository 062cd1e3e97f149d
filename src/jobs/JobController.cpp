#include "jobs/JobController.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "crawl/Address.h"
#include "crawl/FailureReport.h"
#include "crawl/GrabberWindow.h"
#include "crawl/Log.h"
#include "crawl/PageCrawler.h"
#include "crawl/PageQueue.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextMatch.h"
#include "crawl/Watchdog.h"
#include "mirror/MirrorRun.h"
#include "persist/ApplySettings.h"
#include "persist/History.h"
#include "persist/KeywordFilter.h"
#include "persist/Schedule.h"
#include "persist/ScheduleList.h"
#include "persist/WindowState.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "platform/Thread.h"

namespace zanbo {
namespace {

constexpr int kNextJobTries = 10;

std::string Format(const char* utf8Format, int a, int b = 0, int c = 0, int d = 0) {
  char line[512];
  std::snprintf(line, sizeof line, Gbk(utf8Format).c_str(), a, b, c, d);
  return line;
}

std::string SummarySentence(bool stopped) {
  if (stopped && g_filesFailed > 0)
    return Format("下载已停止！共下载了%d个网页，保存了%d个文件，有%d个文件未能下载。",
                  g_pagesFetched, g_filesSaved, g_filesFailed);
  if (stopped)
    return Format("下载已停止！共下载了%d个网页，保存了%d个文件。", g_pagesFetched, g_filesSaved);
  if (g_filesFailed > 0)
    return Format("下载结束！共下载了%d个网页，保存了%d个文件，有%d个文件未能下载。",
                  g_pagesFetched, g_filesSaved, g_filesFailed);
  return Format("全部下载完成！共下载了%d个网页，保存了%d个文件。", g_pagesFetched, g_filesSaved);
}

}  // namespace

std::string ElapsedPhrase(int32_t s) {
  int days = s / 86400;
  int hours = s / 3600 - days * 24;
  int minutes = s / 60 - (s / 3600) * 60;
  int seconds = s % 60;
  if (days > 0) return Format("用时：%d天 %d小时 %d分钟 %d秒", days, hours, minutes, seconds);
  if (hours > 0) return Format("用时：%d小时 %d分钟 %d秒", hours, minutes, seconds);
  if (minutes > 0) return Format("用时：%d分钟 %d秒", minutes, seconds);
  if (seconds > 0) return Format("用时：%d秒", seconds);
  return "";
}

void JobController::StartOrStop() {
  if (g_jobRunning) {
    Stop();
    return;
  }
  BeginRun(0);
  scheduleListAside_ = SetScheduleListAside();
  WriteWholeFile(g_queuePath, "");
  StartJob();
  // A start that was refused ends no run, so it brings the schedule's list back itself.
  if (!g_jobRunning) ReturnScheduleList();
}

// The page queue of an interactive run never becomes the schedule's list.
void JobController::ReturnScheduleList() {
  if (scheduleListAside_.exchange(false) && !RestoreScheduleList()) RemoveFile(g_queuePath);
}

void JobController::StartBatchRun() {
  BeginRun(1);
  // From here the run is on, although its first job starts on a NextJobThread a little
  // later: a second batch start in between would run the list twice at once.
  g_jobRunning = true;
  FinishJob();
}

// A Stop pressed before (even while idle) belongs to an earlier run.
void JobController::BeginRun(uint8_t queueMode) {
  timings_ = timingsOfRun_();
  stopRequested_ = false;
  firstJobOfRun_ = true;
  // What the box goes back to at the run's end; a fresh run replaces it by its start address.
  runAddress_ = window_.AddressText();
  g_queueMode = queueMode;
  g_queueOffset = 0;
  std::memset(g_hostUrl, 0, kHostSize);
  g_curDepth = 0;
  g_markedDepth = 0;
  g_depthLimit = window_.DepthIndex();
  g_jobStartTime = NowSeconds();
  ResetFailures();
}

void JobController::Stop() {
  stopRequested_ = true;
  if (std::shared_ptr<mirror::MirrorRun> run = mirror::CurrentMirrorRun()) run->StopQueueing();
  g_queueMode = 0;
  g_scanThread.hThread.TerminateAndClear();
  g_cssImageThread.hThread.TerminateAndClear();
  if (PathExists(g_queuePath)) RemoveFile(g_queuePath);
  SleepMs(timings_.stopWaitMs);
}

bool JobController::StartJob() { return TryStartJob() != StartResult::Failed; }

JobController::StartResult JobController::TryStartJob() {
  if (shuttingDown_) return StartResult::Refused;
  if (g_queueMode == 0 && g_jobRunning) return StartResult::Refused;
  CopyField(address_, kUrlSize, window_.AddressText().c_str());
  if (!NormalizeUrl(address_)) {
    window_.SetPaneText(LogPane::Download, Gbk("不支持的网址！"));
    window_.FocusAddressBox();
    return StartResult::Failed;
  }
  window_.SetAddressText(address_);
  ApplySettings();
  HoldRunLayout();
  window_.SaveWindowState();

  if (!PassesFilterList(address_) || !PassesAllowList(address_)) {
    window_.SetStatusText(1, Gbk("网址") + address_ + Gbk("被过滤"));
    window_.AppendToPane(LogPane::Download,
                         Gbk("\n网址“") + address_ + Gbk("”被过滤，如要下载，请修改过滤列表。\n"));
    if (g_queueMode == 0) return StartResult::Refused;
    std::memset(g_hostUrl, 0, kHostSize);
    FreeCrawlBuffers();
    SleepMs(timings_.finishWaitMs);
    FinishJob();
    return StartResult::Continued;
  }
  if (!PreviousJobFinished()) return StartResult::Refused;
  if (!AllocCrawlBuffers()) {
    window_.ShowMessage(Gbk("内存不够！"));
    return StartResult::Failed;
  }
  if (g_queueMode == 0) g_startUrl = address_;
  if (g_queueMode == 0 || g_queueMode == 1) {
    const StartedBy startedBy = g_queueMode == 0 ? StartedBy::User : StartedBy::List;
    if (!RecordHistory(window_, address_, startedBy,
                       [this](std::string_view) { DeleteOldSiteFolder(address_); }))
      return StartResult::Refused;
    RefreshRecentAddresses(window_);
  }
  if (g_queueMode == 0) runAddress_ = address_;
  window_.SetAddressText(address_);
  window_.ClearPanes();
  // Pane only: the record files are the site's, and this job's site folder may not exist yet.
  window_.AppendToPane(LogPane::Download, Gbk("文件保存在：") + JobFolderPath(address_) + "\n");
  if (!LaunchCrawlThreads()) {
    window_.ShowMessage("Error");
    return StartResult::Failed;
  }
  return StartResult::Launched;
}

// The settings are read again for every job, but a mirror is one whole run: its first job
// decides, and its table of what was saved lives until the run ends.
void JobController::HoldRunLayout() {
  if (firstJobOfRun_) {
    firstJobOfRun_ = false;
    runIsMirror_ = g_mirrorLayout;
    if (runIsMirror_) mirror::BeginMirrorRun(g_saveRoot);
    return;
  }
  g_mirrorLayout = runIsMirror_;
  if (runIsMirror_) g_classifyByType = false;
}

// Downloading an address again overwrites what was saved then: its old site folder goes.
void JobController::DeleteOldSiteFolder(const char* address) {
  if (g_classifyByType || g_mirrorLayout) return;
  int n = StartsWithAny(address, patterns::kSchemesList);
  if (n < 7 || n >= static_cast<int>(std::strlen(address)) - 1) return;
  // A folder name of dots would name the save folder itself.
  CopyField(g_siteFolder, kSiteFolderSize, SafeComponent(MakeFolderName(address + n)).c_str());
  std::string folder = g_saveRoot + "/" + SiteTopFolder() + "/" + g_siteFolder;
  if (!PathExists(folder)) return;
  CloseRecordFiles();  // an open record would outlive its folder
  RemoveFolderTree(folder);
}

bool JobController::PreviousJobFinished() {
  const char* busy = nullptr;
  if (g_pageThread.hThread.Alive()) busy = "网页下载未完";
  for (const auto& slot : g_resourceSlots)
    if (!busy && slot.hThread.Alive()) busy = "资源下载未完";
  if (!busy && (g_scanThread.hThread.Alive() || g_cssImageThread.hThread.Alive()))
    busy = "图片下载未完";
  if (!busy && g_textThread.hThread.Alive()) busy = "文本下载未完";
  if (!busy) return true;
  window_.ShowMessage(Gbk(busy));
  return false;
}

bool JobController::LaunchCrawlThreads() {
  CopyField(g_task.url, kUrlSize, address_);
  int kinds[6] = {};
  window_.KindBoxes(kinds);
  g_task.wantPage = kinds[0] == 1;
  g_task.wantText = kinds[1] == 1;
  g_task.wantPicture = kinds[2] == 1;
  g_task.wantMusic = kinds[3] == 1;
  g_task.wantFlash = kinds[4] == 1;
  g_task.wantMovie = kinds[5] == 1;
  g_task.stylesheetPicturesInSlotZero = timings_.stylesheetPicturesInSlotZero;
  g_task.owner = &window_;
  CopyField(g_pageThread.url, kUrlSize, address_);

  ThreadHandle page = g_pageThread.hThread.Start([] { return PageThread(&g_task); });
  if (!page) return false;
  ThreadHandle watchdog = g_watchdogThread.hThread.Start([this, timings = timings_] {
    return WatchdogThread(
        &g_task, [this] { FinishJob(); }, timings);
  });
  if (!watchdog) {
    g_pageThread.hThread.TerminateAndClear();
    return false;
  }
  g_jobRunning = true;
  window_.SetStartCaption(Gbk("停止"));
  return true;
}

bool JobController::Shutdown(int timeoutMs) {
  // The window state saved after this keeps the run's address, not the page last fetched.
  if (g_jobRunning) window_.SetAddressText(runAddress_);
  shuttingDown_ = true;
  g_watchdogThread.hThread.TerminateAndClear();
  StopAllCrawlThreads();
  FreeCrawlBuffers();
  bool ended = WaitForWorkerThreads(timeoutMs);
  // A mirror cut short by closing still gets its links rewritten.
  if (std::shared_ptr<mirror::MirrorRun> run = mirror::TakeMirrorRun()) run->Finish();
  CloseRecordFiles();
  return ended;
}

void JobController::FinishJob() {
  if (shuttingDown_) return;
  if (stopRequested_ || RunHalted()) {
    EndOfList();
    EndRun();
    return;
  }
  if (g_queueMode == 0) {
    EndRun();
    return;
  }
  for (;;) {
    switch (TakeNextEntry()) {
      case NextEntry::Started:
        return;
      case NextEntry::Skipped:
        continue;
      case NextEntry::Missing:
        EndRun();
        return;
      case NextEntry::None:
        EndOfList();
        EndRun();
        return;
    }
  }
}

// Reads the list from g_queueOffset: depth markers move the current depth, the first entry
// is started on a NextJobThread.
JobController::NextEntry JobController::TakeNextEntry() {
  File queue(g_queuePath, File::Mode::Read, false);
  if (!queue.IsOpen()) return NextEntry::Missing;
  char window[kQueueEntryWindow + 1] = {};
  size_t got = queue.Seek(g_queueOffset) ? queue.Read(window, kQueueEntryWindow) : 0;
  queue.Close();

  int32_t entryOffset = g_queueOffset;
  char* entry = window;
  for (size_t i = 0; i < got && window[i]; ++i) {
    if (window[i] == ETX) {
      window[i] = '\0';
      int32_t storedLength = static_cast<int32_t>(&window[i] - entry);
      char address[kUrlSize] = {};
      CopyField(address, kUrlSize, entry);
      if (!NormalizeUrl(address)) {
        // A blank entry of an older list: the rest of the list still runs.
        AppendLog(&window_, Gbk("不支持的网址“") + entry + Gbk("”，跳过。"), LogPane::Download);
        g_queueOffset = entryOffset + storedLength + 1;
        return NextEntry::Skipped;
      }
      g_queueOffset = entryOffset + storedLength + 1;
      window_.SetAddressText(address);
      if (!ThreadHandle::Start([this] {
            StartNextJob();
            return 1;
          }))
        return NextEntry::None;
      return NextEntry::Started;
    }
    if (window[i] == kDepthMarkEnd) {
      window[i] = '\0';
      // A damaged file may hold any digits: the depth is clamped, never overflowed.
      long depth = std::strtol(entry, nullptr, 10);
      g_curDepth = static_cast<int32_t>(std::clamp<long>(depth, 0, 1000000));
      if (g_markedDepth > g_depthLimit && g_depthLimit <= 9) return NextEntry::None;
      entryOffset += static_cast<int32_t>(&window[i] - entry) + 1;
      entry = &window[i + 1];
    }
  }
  return NextEntry::None;
}

void JobController::StartNextJob() {
  for (int attempt = 0; attempt < kNextJobTries; ++attempt) {
    SleepMs(timings_.nextJobRetryMs);
    switch (TryStartJob()) {
      case StartResult::Launched:
      case StartResult::Continued:
        return;
      case StartResult::Refused:
        // Nothing started and nothing will end this run: end it here.
        EndOfList();
        EndRun();
        return;
      case StartResult::Failed:
        break;
    }
  }
  window_.ShowMessage("can't start next download!");
  EndOfList();
  EndRun();
}

void JobController::EndOfList() {
  if (g_repeatCount == 0 || g_repeatCount == kNoSchedule) RemoveFile(g_queuePath);
}

void JobController::EndRun() {
  // Closing the window ends the run without a summary.
  if (shuttingDown_) return;
  // A mirror's links are rewritten and checked while the run still counts as on, so nothing
  // starts over the files meanwhile.
  std::optional<mirror::OfflineFigures> check;
  if (std::shared_ptr<mirror::MirrorRun> run = mirror::TakeMirrorRun()) check = run->Finish();
  if (check) AppendLog(&window_, mirror::OfflineCheckLine(*check), LogPane::Download);
  // Before the run counts as ended: a schedule tick may start the list at once, and a Start
  // pressed then must not crawl from the last page fetched.
  ReturnScheduleList();
  window_.SetAddressText(runAddress_);
  g_jobRunning = false;
  window_.SetStartCaption(Gbk("开始"));
  g_queueOffset = 0;
  g_queueMode = 0;
  g_startUrl.clear();
  if (g_repeatCount == 0) g_repeatCount = kNoSchedule;
  RunTotals totals{
      g_pagesFetched,    g_filesSaved,     g_filesFailed,   NowSeconds() - g_jobStartTime,
      g_networkFailures, g_serverFailures, g_writeFailures, stopRequested_ || RunHalted()};
  totals.offlineChecked = check.has_value();
  if (check) {
    totals.offlinePages = check->pages;
    totals.offlineLinks = check->links;
    totals.offlineBroken = check->broken;
  }
  std::string line = SummarySentence(totals.stopped) + ElapsedPhrase(totals.elapsedSeconds) + "\n";
  AppendLog(&window_, line, LogPane::Download);
  CloseRecordFiles();
  window_.RunEnded(totals);
  g_filesFailed = 0;
  g_filesSaved = 0;
  g_pagesFetched = 0;
  g_bytesReceived = 0;
  ResetFailures();
  if (g_windowState.autoOpen) OpenResultFolder();
  if (autoShutdown_) window_.PowerOff();
}

// The stored settings name the folder, read into a copy of our own: this runs on the window's
// thread during a job too, and the job keeps the settings it started with.
void JobController::OpenResultFolder() {
  const SettingsRecord settings = ReadSettingsRecord();
  window_.OpenWithShell(ResultFolderPath(SaveRootOf(settings), settings.classifyByType == 1,
                                         settings.classifyByType == kMirrorLayout));
}

}  // namespace zanbo
