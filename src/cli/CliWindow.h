// The command line's implementation of the engine's window: the address, depth and kind
// boxes hold the options, and what a window would show is queued for the main thread,
// which prints it. Questions are answered Yes; timers, shell actions and power-off do
// nothing. Safe to call from any thread; no call waits for the main thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "crawl/GrabberWindow.h"

namespace zanbo::cli {

class CliWindow : public GrabberWindow {
 public:
  struct Output {
    enum class Kind { PaneLine, Message } kind;
    std::string gbkText;
  };

  // Pane lines are queued only with showPaneLines: a quiet run wakes its main thread for
  // messages and the run's end alone.
  CliWindow(int depthIndex, const int kinds[6], bool showPaneLines);

  // GrabberWindow
  void AppendToPane(LogPane pane, const std::string& gbkText) override;
  void SetPaneText(LogPane pane, const std::string& gbkText) override;
  void ClearPanes() override;
  std::string AddressText() override;
  void SetAddressText(const std::string& gbkText) override;
  void SetRecentAddresses(const std::vector<std::string>&) override {}
  void FocusAddressBox() override {}
  int DepthIndex() override { return depthIndex_; }
  void KindBoxes(int out[6]) override;
  void SaveWindowState() override {}  // the window's config.ini is never touched
  void SetStatusText(int part, const std::string& gbkText) override;
  void SetStartCaption(const std::string& gbkText) override;
  void ShowMessage(const std::string& gbkText) override;
  bool AskYesNo(const std::string& gbkText) override;
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  void OpenWithShell(const std::string&) override {}
  void PowerOff() override {}
  void RunEnded(const RunTotals& totals) override;

  // Waits at most timeoutMs for output, the run's end or Wake; returns what was queued.
  std::vector<Output> WaitForOutput(int timeoutMs);
  void Wake();

  bool RunStarted() const;  // a job's threads were started
  // Set once the run is over: its totals and its summary line (GBK).
  std::optional<RunTotals> Totals() const;
  std::string SummaryLine() const;
  // Jobs whose page could not be fetched (refused, unreachable, empty), so far.
  int UnreachablePages() const;
  // The files the save pane reported as saved, in order.
  std::vector<std::string> SavedFiles() const;

 private:
  void Queue(Output::Kind kind, const std::string& gbkText);  // with mutex_ held
  void CloseJob();                                            // with mutex_ held

  const int depthIndex_;
  int kinds_[6];
  const bool showPaneLines_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Output> queued_;
  bool woken_ = false;
  std::string address_;
  bool started_ = false;
  bool jobOpen_ = false;
  bool jobFetched_ = false;
  int unreachable_ = 0;
  std::string lastDownloadLine_;
  std::vector<std::string> savedFiles_;
  std::optional<RunTotals> totals_;
  std::string summary_;
};

}  // namespace zanbo::cli
