// What the crawl and the job logic need of their window. The Qt main window implements it;
// tests implement it in memory. Unless a method says otherwise it may be called from any
// thread: the window hands the work to its own thread and keeps the order of the calls.
#pragma once

#include <string>
#include <vector>

namespace zanbo {

enum class LogPane { Download = 0, Save = 1 };

// The counts a run ends with (its summary line states them) and its elapsed seconds.
struct RunTotals {
  int pagesFetched = 0;
  int filesSaved = 0;
  int filesFailed = 0;
  int elapsedSeconds = 0;
  // Of the failures: network (host, connection, time-out, certificate), error answers of
  // the server (HTTP 400 and above), and files the save folder would not take.
  int networkFailures = 0;
  int serverFailures = 0;
  int writeFailures = 0;
  bool stopped = false;  // by Stop, or halted by a save folder that takes no more files
  // The offline check of a mirror run (checked false in the other layouts).
  bool offlineChecked = false;
  int offlinePages = 0;
  int offlineLinks = 0;
  int offlineBroken = 0;
};

class GrabberWindow {
 public:
  virtual ~GrabberWindow() = default;

  // The two log panes: a GBK line (its own line feed included) appended at the end.
  virtual void AppendToPane(LogPane pane, const std::string& gbkText) = 0;
  virtual void SetPaneText(LogPane pane, const std::string& gbkText) = 0;
  virtual void ClearPanes() = 0;

  // The address box (GBK) and its list of recent addresses, most recent first.
  virtual std::string AddressText() = 0;
  virtual void SetAddressText(const std::string& gbkText) = 0;
  virtual void SetRecentAddresses(const std::vector<std::string>& gbkAddresses) = 0;
  virtual void FocusAddressBox() = 0;
  // The depth box index (-1 when nothing is selected) and the six kind boxes in the order
  // page, text, picture, music, flash, video (1 checked, 0 not).
  virtual int DepthIndex() = 0;
  virtual void KindBoxes(int out[6]) = 0;

  // Writes config.ini from the window's current state.
  virtual void SaveWindowState() = 0;

  virtual void SetStatusText(int part, const std::string& gbkText) = 0;
  virtual void SetStartCaption(const std::string& gbkText) = 0;

  // Modal message boxes with the program's title. Called on a worker thread they block
  // that thread until the user answers.
  virtual void ShowMessage(const std::string& gbkText) = 0;
  virtual bool AskYesNo(const std::string& gbkText) = 0;

  // The window's timers 1 and 2.
  virtual void SetTimer(int id, int intervalMs) = 0;
  virtual void KillTimer(int id) = 0;

  // Shell actions: open a folder, a file or an address with the default program (when there
  // is none, the window says so and names the path); power off.
  virtual void OpenWithShell(const std::string& gbkPathOrUrl) = 0;
  virtual void PowerOff() = 0;

  // The run is over and its summary line written, just before its counters return to 0.
  // Called on the thread that ended the run.
  virtual void RunEnded(const RunTotals& /*totals*/) {}
};

}  // namespace zanbo
