// The window the engine reports to. Calls from worker threads are handed to the window's
// thread: updates are queued in their order, reads and questions wait for their answer.
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>

#include "ui/CGrabberDlg.h"
#include "ui/DesktopActions.h"
#include "ui/GbkText.h"
#include "ui/Prompts.h"
#include "ui/controls/CSkinButton.h"

namespace zanbo {

template <class F>
void CGrabberDlg::OnWindowThread(F f) {
  if (QThread::currentThread() == thread())
    f();
  else
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void CGrabberDlg::AppendToPane(LogPane pane, const std::string& gbkText) {
  OnWindowThread([this, pane, text = FromGbk(gbkText)] { AppendPaneText(pane, text); });
}

void CGrabberDlg::AppendPaneText(LogPane pane, const QString& text) {
  QPlainTextEdit* edit = m_panes[static_cast<int>(pane)];
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor end(edit->document());
  end.movePosition(QTextCursor::End);
  end.insertText(lines);
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

void CGrabberDlg::SetPaneText(LogPane pane, const std::string& gbkText) {
  OnWindowThread([this, pane, text = FromGbk(gbkText)] {
    m_panes[static_cast<int>(pane)]->clear();
    AppendPaneText(pane, text);
  });
}

void CGrabberDlg::ClearPanes() {
  OnWindowThread([this] {
    for (QPlainTextEdit* pane : m_panes) pane->clear();
  });
}

std::string CGrabberDlg::AddressText() {
  return m_gate.Call(
      this, [this] { return ToGbk(m_addressBox->currentText()); }, std::string());
}

void CGrabberDlg::SetAddressText(const std::string& gbkText) {
  OnWindowThread([this, text = FromGbk(gbkText)] { m_addressBox->setEditText(text); });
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
  return m_gate.Call(
      this, [this] { return DepthSelection(); }, -1);
}

void CGrabberDlg::KindBoxes(int out[6]) {
  const std::array<int, 6> kinds = m_gate.Call(
      this, [this] { return KindSelection(); }, std::array<int, 6>{});
  for (int k = 0; k < 6; ++k) out[k] = kinds[k];
}

void CGrabberDlg::SaveWindowState() {
  m_gate.Call(
      this,
      [this] {
        SaveWindowStateNow();
        return true;
      },
      false);
}

void CGrabberDlg::SetStatusText(int part, const std::string& gbkText) {
  if (part < 0 || part > 2) return;
  OnWindowThread([this, part, text = FromGbk(gbkText)] {
    if (m_statusParts[part]) m_statusParts[part]->setText(text);
  });
}

void CGrabberDlg::SetStartCaption(const std::string& gbkText) {
  OnWindowThread([this, text = FromGbk(gbkText)] { m_startButton->setText(text); });
}

void CGrabberDlg::ShowMessage(const std::string& gbkText) {
  m_gate.Call(
      this,
      [this, text = FromGbk(gbkText)] {
        m_services.prompts->Message(this, text);
        return true;
      },
      false);
}

bool CGrabberDlg::AskYesNo(const std::string& gbkText) {
  return m_gate.Call(
      this, [this, text = FromGbk(gbkText)] { return m_services.prompts->AskYesNo(this, text); },
      false);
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
