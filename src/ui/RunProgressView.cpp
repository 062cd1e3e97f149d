#include "ui/RunProgressView.h"

#include <QLabel>

#include "crawl/CrawlState.h"
#include "ui/TrayIcon.h"

namespace zanbo {

RunProgressView::RunProgressView(QObject* parent, QLabel* statusPart, TrayIcon* tray)
    : QObject(parent), m_statusPart(statusPart), m_tray(tray) {
  m_clock.start();
  // Polled rather than told: runs begin from the Start command, the batch and timed
  // commands and the floating window alike, and a poll of atomics costs nothing.
  m_timer.setObjectName(QStringLiteral("progressTimer"));
  connect(&m_timer, &QTimer::timeout, this, &RunProgressView::Tick);
  m_timer.start(kIntervalMs);
}

void RunProgressView::Tick() {
  if (!g_jobRunning) {
    if (!m_showing) return;
    m_showing = false;
    m_statusPart->setText(m_idleText);
    m_tray->ShowRunLine(QString());
    return;
  }
  if (!m_showing) {
    m_showing = true;
    m_idleText = m_statusPart->text();
    m_progress.Restart();
  }
  const QString line = QString::fromStdString(ProgressText(m_progress.Sample(m_clock.elapsed())));
  m_statusPart->setText(line);
  m_tray->ShowRunLine(line);
}

}  // namespace zanbo
