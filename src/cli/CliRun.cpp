#include "cli/CliRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "cli/CliWindow.h"
#include "cli/PrivateDataFolder.h"
#include "cli/RunReport.h"
#include "crawl/CrawlState.h"
#include "jobs/JobController.h"
#include "jobs/RunProgress.h"
#include "persist/DataPaths.h"
#include "persist/KeywordList.h"
#include "persist/Schedule.h"
#include "persist/SettingsRecord.h"
#include "persist/UrlListFile.h"
#include "persist/WindowState.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/Http.h"
#include "platform/Thread.h"

namespace zanbo::cli {

std::atomic<int> g_stopSignal{0};

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTickMs = 100;
constexpr int kProgressEveryMs = 250;
constexpr int kStopBudgetMs = 3000;  // for the threads to end after a stop or at the end

// Pane text as a terminal shows it: UTF-8 with plain line feeds.
std::string ForTerminal(const std::string& gbk) {
  std::string utf8 = GbkToUtf8(gbk), out;
  out.reserve(utf8.size());
  for (char c : utf8)
    if (c != '\r') out += c;
  return out;
}

// Where the lines go. On a terminal, stderr keeps one progress line at its bottom, cleared
// before anything else is written; elsewhere there is no progress line and no escape code.
class Printer {
 public:
  Printer(bool verbose, bool quiet, bool json)
      : verbose_(verbose && !quiet),
        quiet_(quiet),
        log_(json ? stderr : stdout),
        live_(!quiet && ::isatty(STDERR_FILENO) == 1) {}

  void Print(const CliWindow::Output& output) {
    if (output.kind == CliWindow::Output::Kind::Message) {
      Write(stderr, ForTerminal(output.gbkText) + "\n");
    } else if (verbose_) {
      Write(log_, ForTerminal(output.gbkText));
    }
  }
  void Progress(const ProgressFigures& figures) {
    if (!live_) return;
    std::fprintf(stderr, "\r\033[K%s", ProgressText(figures).c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  // The run's summary sentence, unless quiet.
  void Summary(const std::string& utf8) {
    if (!quiet_) Write(log_, utf8);
  }
  void Write(std::FILE* to, const std::string& utf8) {
    ClearProgress();
    std::fwrite(utf8.data(), 1, utf8.size(), to);
    std::fflush(to);
  }
  void ClearProgress() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  const bool verbose_;
  const bool quiet_;
  std::FILE* const log_;
  const bool live_;
  bool shown_ = false;
};

// The total size of the saved files (a file is complete once the save pane names it, or a
// moment later for a page, which is named just before it is closed: so counted at the end).
long long SavedBytes(const std::vector<std::string>& files) {
  long long bytes = 0;
  for (const std::string& file : files) bytes += std::max<int64_t>(0, FileSize(file));
  return bytes;
}

std::string AbsoluteFolder(const std::string& nativeFolder) {
  if (!nativeFolder.empty() && nativeFolder[0] == '/') return nativeFolder;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return "";
  std::string folder = cwd;
  if (!nativeFolder.empty() && nativeFolder != ".") folder += "/" + nativeFolder;
  return folder;
}

// The settings the window's dialogs would have written, in the private data folder.
bool WriteSettings(const CliOptions& o, const std::string& gbkSaveFolder) {
  SettingsRecord s;
  s.classifyByType = o.byType ? 1 : 0;
  s.threadCount = static_cast<uint8_t>(o.threadCount);
  EncodeBase255(o.picMaxKb, s.picMaxKb);
  EncodeBase255(o.picMinKb, s.picMinKb);
  EncodeBase255(o.musicMaxMb, s.musicMaxMb);
  EncodeBase255(o.musicMinMb, s.musicMinMb);
  EncodeBase255(o.videoMaxMb, s.movieMaxMb);
  EncodeBase255(o.videoMinMb, s.movieMinMb);
  s.filterEnabled = !o.filterWords.empty();
  s.filterIgnoreCase = o.filterIgnoreCase;
  s.allowEnabled = !o.allowWords.empty();
  s.allowIgnoreCase = o.allowIgnoreCase;
  SetSaveFolder(s, gbkSaveFolder);
  auto list = [](const std::vector<std::string>& words, bool ignoreCase, const std::string& path) {
    if (words.empty()) return true;
    KeywordList keywords{true, ignoreCase, {}};
    for (const std::string& word : words) keywords.keywords.push_back(Utf8ToGbk(word));
    return WriteKeywordList(path, keywords);
  };
  return WriteSettingsRecord(s) && list(o.filterWords, o.filterIgnoreCase, g_filterPath) &&
         list(o.allowWords, o.allowIgnoreCase, g_allowPath);
}

// Ends the job's threads; each download or page fetch cut short counts as a file that failed.
void CutRunningTransfers() {
  for (const ThreadSlot& slot : g_resourceSlots)
    if (slot.hThread.Alive()) ++g_filesFailed;
  if (g_pageThread.hThread.Alive()) ++g_filesFailed;
  StopAllCrawlThreads();
}

}  // namespace

int RunCommandLine(const CliOptions& options, const std::string& programFolder) {
  Printer printer(options.verbose, options.quiet, options.json);
  auto fail = [&printer](int status, const std::string& utf8Message) {
    printer.Write(stderr, "zanbo-cli: " + utf8Message + "\n");
    return status;
  };

  std::vector<std::string> addresses = options.addresses;
  if (!options.listFile.empty() && !ReadAddressList(options.listFile, addresses))
    return fail(kBadUsage, "无法读取网址列表：" + options.listFile);
  if (addresses.empty()) return fail(kBadUsage, "缺少网址");

  const std::string saveFolder = AbsoluteFolder(options.saveFolder);
  const std::string gbkSaveFolder = Utf8ToGbk(saveFolder);
  if (saveFolder.empty() || gbkSaveFolder.size() >= kSaveFolderSize)
    return fail(kBadUsage, "保存目录的路径太长：" + options.saveFolder);
  if (!MakeFolderTree(gbkSaveFolder) || !IsFolder(gbkSaveFolder))
    return fail(kBadUsage, "无法创建保存目录：" + saveFolder);

  PrivateDataFolder data;
  if (data.path().empty()) return fail(kNothingDownloaded, "无法创建临时文件夹");
  InitDataPaths(programFolder, data.path());
  if (!WriteSettings(options, gbkSaveFolder))
    return fail(kNothingDownloaded, "无法写入临时文件夹：" + GbkToUtf8(data.path()));
  g_repeatCount = kNoSchedule;
  g_windowState = WindowState{};

  SetHttpUserAgent(options.userAgent);
  SetHttpCertificateCheck(options.checkCertificate);
  CliWindow window(options.depthIndex, options.kinds, options.verbose && !options.quiet);
  JobTimings timings = JobTimings::EventDriven(options.waitMs);
  timings.hungCallSeconds = options.timeoutSeconds;
  JobController controller(window, timings);
  const Clock::time_point start = Clock::now();
  auto seconds = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };

  // One address is a crawl from the address box; several, or a list, are a batch run.
  const bool batch = addresses.size() > 1 || !options.listFile.empty();
  if (batch) {
    std::vector<std::string> gbkAddresses;
    for (const std::string& address : addresses) gbkAddresses.push_back(Utf8ToGbk(address));
    ListWriteResult written = WriteUrlList(g_queuePath, gbkAddresses);
    if (written.status == ListWrite::TooLong)
      return fail(kBadUsage, "网址太长：" + addresses[written.index]);
    if (written.status != ListWrite::Written)
      return fail(kNothingDownloaded, "无法写入临时文件夹：" + GbkToUtf8(data.path()));
    controller.StartBatchRun();
  } else {
    window.SetAddressText(Utf8ToGbk(addresses.front()));
    controller.StartOrStop();
  }

  RunOutcome outcome;
  outcome.saveFolder = saveFolder;
  RunProgress progress;
  Clock::time_point nextProgress = start, stopDeadline{};
  // A crawl's start refused at once (unsupported, filtered) starts no thread and ends no
  // run; a batch run always ends with its summary.
  bool waiting = batch || window.RunStarted() || window.Totals().has_value();
  while (waiting) {
    for (const CliWindow::Output& output : window.WaitForOutput(kTickMs)) printer.Print(output);
    if (window.Totals()) break;
    if (int signal = g_stopSignal.load(); signal && !outcome.interrupted) {
      outcome.interrupted = true;
      outcome.signal = signal;
      stopDeadline = Clock::now() + std::chrono::milliseconds(kStopBudgetMs);
      controller.Stop();
    }
    if (outcome.interrupted) {
      // Again on every tick: a next job may have been starting while the first stop landed.
      CutRunningTransfers();
      if (Clock::now() > stopDeadline) break;
    }
    if (Clock::now() >= nextProgress) {
      nextProgress = Clock::now() + std::chrono::milliseconds(kProgressEveryMs);
      printer.Progress(progress.Sample(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
    }
  }
  controller.Shutdown(kStopBudgetMs);
  for (const CliWindow::Output& output : window.WaitForOutput(0)) printer.Print(output);
  printer.ClearProgress();

  outcome.started = window.RunStarted();
  outcome.totals = window.Totals().value_or(RunTotals{});
  outcome.unreachablePages = window.UnreachablePages();
  outcome.bytes = SavedBytes(window.SavedFiles());
  outcome.seconds = seconds();
  outcome.summary = ForTerminal(window.SummaryLine());
  if (!outcome.summary.empty()) printer.Summary(outcome.summary + "\n");
  if (options.json) printer.Write(stdout, JsonSummary(outcome) + "\n");
  return StatusOf(outcome);
}

}  // namespace zanbo::cli
