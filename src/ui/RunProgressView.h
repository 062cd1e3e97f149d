// Shows the progress of a run twice a second: in status bar part 2, in place of the welcome
// line, and in the tray icon's tip. The welcome line and the plain tip come back when the
// run ends. Runs on the window's thread; it only reads the crawl's counters.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "jobs/RunProgress.h"

class QLabel;

namespace zanbo {

class TrayIcon;

class RunProgressView : public QObject {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 500;

  RunProgressView(QObject* parent, QLabel* statusPart, TrayIcon* tray);

 private:
  void Tick();

  QLabel* m_statusPart;
  TrayIcon* m_tray;
  QTimer m_timer;
  QElapsedTimer m_clock;
  RunProgress m_progress;
  bool m_showing = false;
  QString m_idleText;  // what the part showed before the run
};

}  // namespace zanbo
