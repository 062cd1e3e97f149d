#include "ui/RunTextFeed.h"

#include <QComboBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>

namespace zanbo {
namespace {

QString PaneLines(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

RunTextFeed::RunTextFeed(QObject* parent, std::array<QPlainTextEdit*, 2> panes,
                         QComboBox* addressBox)
    : QObject(parent), m_panes(panes), m_addressBox(addressBox) {
  m_address = m_addressBox->currentText();
  // Queued, so a handler that changes the box in steps (refilling its list) is read once done.
  connect(m_addressBox, &QComboBox::editTextChanged, this, &RunTextFeed::TakeTypedAddress,
          Qt::QueuedConnection);
}

void RunTextFeed::Append(LogPane pane, const QString& text) {
  const QString lines = PaneLines(text);
  {
    std::lock_guard lock(m_mutex);
    m_pending[static_cast<int>(pane)].text += lines;
  }
  Gathered();
}

void RunTextFeed::Replace(LogPane pane, const QString& text) {
  Pending replacement{true, PaneLines(text)};
  {
    std::lock_guard lock(m_mutex);
    m_pending[static_cast<int>(pane)] = std::move(replacement);
  }
  Gathered();
}

void RunTextFeed::SetAddress(const QString& text) {
  {
    std::lock_guard lock(m_mutex);
    m_pendingAddress = text;
    m_address = text;
  }
  Gathered();
}

QString RunTextFeed::Address() {
  std::lock_guard lock(m_mutex);
  // The window's thread sees the user's typing at once; m_address follows it an event later.
  if (QThread::currentThread() == thread() && !m_pendingAddress) return m_addressBox->currentText();
  return m_address;
}

// Window thread. A text set meanwhile and not yet shown is newer than the box's.
void RunTextFeed::TakeTypedAddress() {
  const QString shown = m_addressBox->currentText();
  std::lock_guard lock(m_mutex);
  if (!m_pendingAddress) m_address = shown;
}

void RunTextFeed::Gathered() {
  if (QThread::currentThread() == thread()) {
    Flush();
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    if (m_flushPosted) return;
    m_flushPosted = true;
  }
  // Window thread, after the calls queued before this one.
  QMetaObject::invokeMethod(
      this, [this] { m_refresh.Request(); }, Qt::QueuedConnection);
}

void RunTextFeed::Flush() { m_refresh.RunNow(); }

void RunTextFeed::ShowGathered() {
  std::array<Pending, 2> panes;
  std::optional<QString> address;
  {
    std::lock_guard lock(m_mutex);
    panes.swap(m_pending);
    address.swap(m_pendingAddress);
    m_flushPosted = false;
  }
  if (address) m_addressBox->setEditText(*address);
  for (int pane = 0; pane < 2; ++pane)
    if (panes[pane].replace || !panes[pane].text.isEmpty())
      Show(static_cast<LogPane>(pane), panes[pane]);
}

void RunTextFeed::Show(LogPane pane, const Pending& pending) {
  QPlainTextEdit* edit = m_panes[static_cast<int>(pane)];
  if (pending.replace) edit->clear();
  if (pending.text.isEmpty()) return;
  QTextCursor end(edit->document());
  end.movePosition(QTextCursor::End);
  end.insertText(pending.text);
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

}  // namespace zanbo
