// The window the engine reports to. Calls from worker threads are handed to the window's
// thread: updates are queued in their order (the run's text gathered by RunTextFeed) and
// questions wait for their answer; the boxes a job reads are kept in copies a worker reads
// without waiting.
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QThread>

#include "ui/CGrabberDlg.h"
#include "ui/DesktopActions.h"
#include "ui/GbkText.h"
#include "ui/PacedCall.h"
#include "ui/Prompts.h"
#include "ui/RunTextFeed.h"
#include "ui/controls/CSkinButton.h"

namespace zanbo {

template <class F>
void CGrabberDlg::PostToWindow(F f) {
  if (QThread::currentThread() == thread())
    f();
  else
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

// What a run wrote before the call shows before the call's own change.
template <class F>
void CGrabberDlg::OnWindowThread(F f) {
  PostToWindow([this, f = std::move(f)] {
    m_runText->Flush();
    f();
  });
}

template <class R, class F>
R CGrabberDlg::WaitForWindow(F f, R fallback) {
  return m_gate.Call(
      this,
      [this, f = std::move(f)] {
        m_runText->Flush();
        return f();
      },
      std::move(fallback));
}

void CGrabberDlg::AppendToPane(LogPane pane, const std::string& gbkText) {
  m_runText->Append(pane, FromGbk(gbkText));
}

void CGrabberDlg::SetPaneText(LogPane pane, const std::string& gbkText) {
  m_runText->Replace(pane, FromGbk(gbkText));
}

void CGrabberDlg::ClearPanes() {
  m_runText->Replace(LogPane::Download, QString());
  m_runText->Replace(LogPane::Save, QString());
}

// A job start reads the box on a worker too; waiting for the window's thread there cost the
// fast pace about a millisecond a page.
std::string CGrabberDlg::AddressText() { return ToGbk(m_runText->Address()); }

void CGrabberDlg::SetAddressText(const std::string& gbkText) {
  m_runText->SetAddress(FromGbk(gbkText));
}

// The edit field keeps its text while the list is refilled.
void CGrabberDlg::SetRecentAddresses(const std::vector<std::string>& gbkAddresses) {
  QStringList addresses;
  for (const std::string& address : gbkAddresses) addresses << FromGbk(address);
  OnWindowThread([this, addresses] {
    const QString text = m_addressBox->currentText();
    m_addressBox->clear();
    m_addressBox->addItems(addresses);
    m_addressBox->setEditText(text);
  });
}

void CGrabberDlg::FocusAddressBox() {
  OnWindowThread([this] { m_addressBox->setFocus(); });
}

int CGrabberDlg::DepthIndex() {
  return WaitForWindow([this] { return DepthSelection(); }, -1);
}

// As the address box: a worker reads the copy, which follows each change once it is done.
void CGrabberDlg::KindBoxes(int out[6]) {
  if (QThread::currentThread() == thread()) CopyKindBoxes();
  const unsigned bits = m_kindBits;
  for (int k = 0; k < 6; ++k) out[k] = (bits >> k) & 1;
}

void CGrabberDlg::CopyKindBoxes() {
  const std::array<int, 6> kinds = KindSelection();
  unsigned bits = 0;
  for (int k = 0; k < 6; ++k) bits |= static_cast<unsigned>(kinds[k]) << k;
  m_kindBits = bits;
}

// Each job start asks for it; at the fast pace that is many times a second, and a later save
// holds everything an earlier one would have. It shows nothing, and takes the address from
// the feed, so the feed is not flushed for it.
void CGrabberDlg::SaveWindowState() {
  // The address as the job start left it: by the time the window's thread takes the rest,
  // the next job may have set another.
  PostToWindow([this, address = ToGbk(m_runText->Address())] {
    WindowSnapshot snapshot = TakeWindowSnapshot();
    snapshot.address = address;
    m_stateBytes = TakeWindowState(snapshot);
    m_stateSaves->Request();
  });
}

void CGrabberDlg::SetStatusText(int part, const std::string& gbkText) {
  if (part < 0 || part > 2) return;
  OnWindowThread([this, part, text = FromGbk(gbkText)] {
    if (m_statusParts[part]) m_statusParts[part]->setText(text);
  });
}

// Every job start sets it, mostly to the caption it has: not worth drawing the run's text
// ahead of its refresh.
void CGrabberDlg::SetStartCaption(const std::string& gbkText) {
  PostToWindow([this, text = FromGbk(gbkText)] { m_startButton->setText(text); });
}

void CGrabberDlg::ShowMessage(const std::string& gbkText) {
  WaitForWindow(
      [this, text = FromGbk(gbkText)] {
        m_services.prompts->Message(this, text);
        return true;
      },
      false);
}

bool CGrabberDlg::AskYesNo(const std::string& gbkText) {
  return WaitForWindow(
      [this, text = FromGbk(gbkText)] { return m_services.prompts->AskYesNo(this, text); }, false);
}

void CGrabberDlg::SetTimer(int id, int intervalMs) {
  if (id < 1 || id > 2) return;
  OnWindowThread([this, id, intervalMs] { m_timers[id - 1]->start(intervalMs); });
}

void CGrabberDlg::KillTimer(int id) {
  if (id < 1 || id > 2) return;
  OnWindowThread([this, id] { m_timers[id - 1]->stop(); });
}

// Without a program to open it the user would be left with nothing: the box names the path,
// so the saved files can still be found.
void CGrabberDlg::OpenWithShell(const std::string& gbkPathOrUrl) {
  OnWindowThread([this, target = FromGbk(gbkPathOrUrl)] {
    if (!m_services.desktop->Open(target))
      m_services.prompts->Message(this,
                                  QStringLiteral("没有可以打开它的程序，请自行打开：\n") + target);
  });
}

void CGrabberDlg::PowerOff() {
  OnWindowThread([this] { m_services.desktop->PowerOff(); });
}

}  // namespace zanbo
