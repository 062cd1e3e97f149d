#include "cli/CliWindow.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "crawl/FailureReport.h"
#include "mirror/MirrorPage.h"
#include "platform/Gbk.h"

namespace zanbo::cli {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The line without its trailing line feeds.
std::string Trimmed(const std::string& text) {
  size_t end = text.find_last_not_of("\r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

CliWindow::CliWindow(int depthIndex, const int kinds[6], bool showPaneLines)
    : depthIndex_(depthIndex), showPaneLines_(showPaneLines) {
  std::copy(kinds, kinds + 6, kinds_);
}

void CliWindow::Queue(Output::Kind kind, const std::string& gbkText) {
  queued_.push_back({kind, gbkText});
  changed_.notify_all();
}

void CliWindow::AppendToPane(LogPane pane, const std::string& gbkText) {
  static const std::string kFetching = Gbk("正在下载：");
  static const std::string kSavedTo = Gbk("保存到：");
  static const std::string kNotAPage = Gbk("不是网页，没有保存：");
  std::lock_guard lock(mutex_);
  if (pane == LogPane::Download) {
    // The page thread names its page as soon as it has it; every later line of the job
    // comes after that. A link that answers with an archive or a picture was reached: the
    // page that links it saves it as a resource. A mirror fetches each address once.
    if (StartsWith(gbkText, kFetching) || StartsWith(gbkText, kNotAPage) ||
        StartsWith(gbkText, mirror::AlreadyFetchedLine()))
      jobFetched_ = true;
    lastDownloadLine_ = gbkText;
  } else if (StartsWith(gbkText, kSavedTo)) {
    savedFiles_.push_back(Trimmed(gbkText.substr(kSavedTo.size())));
  }
  // Every failure says why on stderr, verbose or not.
  if (pane == LogPane::Download && IsFailureLine(gbkText))
    Queue(Output::Kind::Message, Trimmed(gbkText));
  if (showPaneLines_) Queue(Output::Kind::PaneLine, gbkText);
}

void CliWindow::SetPaneText(LogPane, const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  Queue(Output::Kind::Message, Trimmed(gbkText));
}

void CliWindow::CloseJob() {
  if (jobOpen_ && !jobFetched_) ++unreachable_;
  jobOpen_ = false;
}

// A job empties the panes as it starts.
void CliWindow::ClearPanes() {
  std::lock_guard lock(mutex_);
  CloseJob();
  jobOpen_ = true;
  jobFetched_ = false;
}

std::string CliWindow::AddressText() {
  std::lock_guard lock(mutex_);
  return address_;
}

void CliWindow::SetAddressText(const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  address_ = gbkText;
}

void CliWindow::KindBoxes(int out[6]) { std::copy(kinds_, kinds_ + 6, out); }

void CliWindow::SetStatusText(int, const std::string& gbkText) {
  if (gbkText.empty()) return;
  std::lock_guard lock(mutex_);
  Queue(Output::Kind::Message, gbkText);
}

void CliWindow::SetStartCaption(const std::string& gbkText) {
  if (gbkText != Gbk("停止")) return;
  std::lock_guard lock(mutex_);
  started_ = true;
}

void CliWindow::ShowMessage(const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  Queue(Output::Kind::Message, gbkText);
}

// The only question is whether to download an address again that this run already took:
// the user named it twice, so yes.
bool CliWindow::AskYesNo(const std::string&) { return true; }

void CliWindow::RunEnded(const RunTotals& totals) {
  std::lock_guard lock(mutex_);
  CloseJob();
  totals_ = totals;
  summary_ = Trimmed(lastDownloadLine_);
  changed_.notify_all();
}

std::vector<CliWindow::Output> CliWindow::WaitForOutput(int timeoutMs) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                    [this] { return !queued_.empty() || totals_ || woken_; });
  woken_ = false;
  return std::exchange(queued_, {});
}

void CliWindow::Wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  changed_.notify_all();
}

bool CliWindow::RunStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::optional<RunTotals> CliWindow::Totals() const {
  std::lock_guard lock(mutex_);
  return totals_;
}

std::string CliWindow::SummaryLine() const {
  std::lock_guard lock(mutex_);
  return summary_;
}

int CliWindow::UnreachablePages() const {
  std::lock_guard lock(mutex_);
  return unreachable_;
}

std::vector<std::string> CliWindow::SavedFiles() const {
  std::lock_guard lock(mutex_);
  return savedFiles_;
}

}  // namespace zanbo::cli
