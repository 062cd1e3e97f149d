/*
 * Stores every call the engine makes on its window in fields behind one mutex, so worker threads
 * and the test thread can call it at the same time. QueueAnswer, SetDepthIndex and SetKindBoxes
 * preload what the engine will read. The const getters return copies taken under the lock, so a
 * test can inspect them while workers keep writing.
 */
#include "support/FakeWindow.h"

#include <algorithm>

namespace zanbo::test {

void FakeWindow::AppendToPane(LogPane pane, const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  // The pane value is used as an index into the two-element panes_ array, so it must be 0 or 1.
  panes_[static_cast<int>(pane)].push_back(gbkText);
}

void FakeWindow::SetPaneText(LogPane pane, const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  // Replaces the whole pane with one element, where AppendToPane adds one element per call.
  panes_[static_cast<int>(pane)] = {gbkText};
}

void FakeWindow::SaveWindowState() {
  std::lock_guard lock(mutex_);
  ++saves_;
}

int FakeWindow::SaveCount() const {
  std::lock_guard lock(mutex_);
  return saves_;
}

void FakeWindow::ClearPanes() {
  std::lock_guard lock(mutex_);
  panes_[0].clear();
  panes_[1].clear();
}

std::string FakeWindow::AddressText() {
  std::lock_guard lock(mutex_);
  return address_;
}

void FakeWindow::SetAddressText(const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  address_ = gbkText;
}

void FakeWindow::SetRecentAddresses(const std::vector<std::string>& gbkAddresses) {
  std::lock_guard lock(mutex_);
  recent_ = gbkAddresses;
}

int FakeWindow::DepthIndex() {
  std::lock_guard lock(mutex_);
  return depthIndex_;
}

void FakeWindow::KindBoxes(int out[6]) {
  std::lock_guard lock(mutex_);
  // Copies exactly six ints, so out must hold six; they are all 1 until SetKindBoxes changes them.
  std::copy(kinds_, kinds_ + 6, out);
}

void FakeWindow::SetStatusText(int part, const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  // Only the last text set for a part is kept, and StatusText gives an empty string for a part
  // never set.
  status_[part] = gbkText;
}

void FakeWindow::SetStartCaption(const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  startCaption_ = gbkText;
}

void FakeWindow::ShowMessage(const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  messages_.push_back(gbkText);
}

bool FakeWindow::AskYesNo(const std::string& gbkText) {
  std::lock_guard lock(mutex_);
  questions_.push_back(gbkText);
  // The question is recorded whether or not an answer was queued; for example, two
  // QueueAnswer(true) calls and then three questions give yes, yes, no.
  if (answers_.empty()) return false;
  bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

void FakeWindow::SetTimer(int id, int intervalMs) {
  std::lock_guard lock(mutex_);
  // Setting an id again overwrites its interval and KillTimer erases it, so Timers lists only the
  // timers still running.
  timers_[id] = intervalMs;
}

void FakeWindow::KillTimer(int id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

void FakeWindow::OpenWithShell(const std::string& gbkPathOrUrl) {
  std::lock_guard lock(mutex_);
  opened_.push_back(gbkPathOrUrl);
}

void FakeWindow::PowerOff() {
  std::lock_guard lock(mutex_);
  ++powerOffs_;
}

void FakeWindow::QueueAnswer(bool yes) {
  std::lock_guard lock(mutex_);
  answers_.push_back(yes);
}

void FakeWindow::SetDepthIndex(int index) {
  std::lock_guard lock(mutex_);
  depthIndex_ = index;
}

void FakeWindow::SetKindBoxes(const int kinds[6]) {
  std::lock_guard lock(mutex_);
  std::copy(kinds, kinds + 6, kinds_);
}

std::vector<std::string> FakeWindow::PaneLines(LogPane pane) const {
  std::lock_guard lock(mutex_);
  return panes_[static_cast<int>(pane)];
}

std::vector<std::string> FakeWindow::RecentAddresses() const {
  std::lock_guard lock(mutex_);
  return recent_;
}

std::vector<std::string> FakeWindow::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<std::string> FakeWindow::Questions() const {
  std::lock_guard lock(mutex_);
  return questions_;
}

std::string FakeWindow::StatusText(int part) const {
  std::lock_guard lock(mutex_);
  auto it = status_.find(part);
  return it == status_.end() ? std::string() : it->second;
}

std::string FakeWindow::StartCaption() const {
  std::lock_guard lock(mutex_);
  return startCaption_;
}

std::map<int, int> FakeWindow::Timers() const {
  std::lock_guard lock(mutex_);
  return timers_;
}

std::vector<std::string> FakeWindow::Opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

int FakeWindow::PowerOffCount() const {
  std::lock_guard lock(mutex_);
  return powerOffs_;
}

}  // namespace zanbo::test
