// The text a run writes into the main window: the two log panes and the address box, which
// shows each page as its job starts. At the fast pace that is hundreds of changes a second;
// drawing each one apart kept the window's thread (and the display server) so busy that the
// crawl itself slowed down. The feed gathers the changes and shows them at most every
// kRefreshMs: the first after a quiet spell at once, the rest with the next refresh. What
// the window shows in the end is what the changes one by one would leave.
//
// The changes may come from any thread; made on the window's thread they show at once, and
// Flush shows what was gathered (the window calls it before a message box, so the box
// never runs ahead of the lines that came before it).
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <mutex>
#include <optional>

#include "crawl/GrabberWindow.h"
#include "ui/PacedCall.h"

class QComboBox;
class QPlainTextEdit;

namespace zanbo {

class RunTextFeed : public QObject {
 public:
  static constexpr int kRefreshMs = 100;

  // The panes by LogPane and the address box; they and the feed are children of one window.
  RunTextFeed(QObject* parent, std::array<QPlainTextEdit*, 2> panes, QComboBox* addressBox);

  void Append(LogPane pane, const QString& text);
  // The pane's text becomes text (empty: cleared).
  void Replace(LogPane pane, const QString& text);
  void SetAddress(const QString& text);
  // The address box's text: the one set last, shown yet or not, else what the user left
  // there. Any thread; a worker reads it without waiting for the window's thread.
  QString Address();

  // Window thread: shows everything gathered so far.
  void Flush();

 private:
  struct Pending {
    bool replace = false;  // the pane is emptied before text is added
    QString text;
  };

  void Gathered();
  void ShowGathered();
  void Show(LogPane pane, const Pending& pending);
  void TakeTypedAddress();

  std::array<QPlainTextEdit*, 2> m_panes;
  QComboBox* m_addressBox;
  std::mutex m_mutex;
  // Under m_mutex.
  std::array<Pending, 2> m_pending;
  std::optional<QString> m_pendingAddress;
  QString m_address;
  bool m_flushPosted = false;

  PacedCall m_refresh{this, kRefreshMs, [this] { ShowGathered(); }};
};

}  // namespace zanbo
