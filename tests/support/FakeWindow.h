// An in-memory GrabberWindow for engine tests: it records what the engine shows and answers
// questions from a queue. Safe to call from worker threads.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "crawl/GrabberWindow.h"

namespace zanbo::test {

class FakeWindow : public GrabberWindow {
 public:
  // GrabberWindow
  void AppendToPane(LogPane pane, const std::string& gbkText) override;
  void SetPaneText(LogPane pane, const std::string& gbkText) override;
  void ClearPanes() override;
  std::string AddressText() override;
  void SetAddressText(const std::string& gbkText) override;
  void SetRecentAddresses(const std::vector<std::string>& gbkAddresses) override;
  void FocusAddressBox() override {}
  void SaveWindowState() override;
  int DepthIndex() override;
  void KindBoxes(int out[6]) override;
  void SetStatusText(int part, const std::string& gbkText) override;
  void SetStartCaption(const std::string& gbkText) override;
  void ShowMessage(const std::string& gbkText) override;
  // Takes the next queued answer; with none queued the answer is No.
  bool AskYesNo(const std::string& gbkText) override;
  void SetTimer(int id, int intervalMs) override;
  void KillTimer(int id) override;
  void OpenWithShell(const std::string& gbkPathOrUrl) override;
  void PowerOff() override;

  // Set-up.
  void QueueAnswer(bool yes);
  void SetDepthIndex(int index);
  void SetKindBoxes(const int kinds[6]);

  // What was shown, in order. Pane text is kept as appended, one element per call.
  std::vector<std::string> PaneLines(LogPane pane) const;
  std::vector<std::string> RecentAddresses() const;
  std::vector<std::string> Messages() const;
  std::vector<std::string> Questions() const;
  std::string StatusText(int part) const;
  std::string StartCaption() const;
  std::map<int, int> Timers() const;  // running timers: id -> interval
  std::vector<std::string> Opened() const;
  int PowerOffCount() const;
  int SaveCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> panes_[2];
  std::string address_;
  std::vector<std::string> recent_;
  int depthIndex_ = 0;
  int kinds_[6] = {1, 1, 1, 1, 1, 1};
  std::map<int, std::string> status_;
  std::string startCaption_;
  std::vector<std::string> messages_;
  std::vector<std::string> questions_;
  std::deque<bool> answers_;
  std::map<int, int> timers_;
  std::vector<std::string> opened_;
  int powerOffs_ = 0;
  int saves_ = 0;
};

}  // namespace zanbo::test
