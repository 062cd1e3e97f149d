/*
 * Merges requests for a stored call into runs of a single-shot timer spaced at least intervalMs
 * apart, and RunNow runs the call at once.
 */
#include "ui/PacedCall.h"

#include <algorithm>
#include <utility>

namespace zanbo {

PacedCall::PacedCall(QObject* parent, int intervalMs, std::function<void()> call)
    : QObject(parent), m_intervalMs(intervalMs), m_call(std::move(call)) {
  m_wait.setSingleShot(true);
  connect(&m_wait, &QTimer::timeout, this, &PacedCall::RunNow);
}

void PacedCall::Request() {
  if (m_wait.isActive()) return;
  // A call that has never run counts as a full interval ago, so the wait starts at 0. With an
  // interval of 100 and the last run 30 ms ago, the wait is 70, and it never drops below 0.
  const qint64 since = m_sinceRun.isValid() ? m_sinceRun.elapsed() : m_intervalMs;
  m_wait.start(static_cast<int>(std::max<qint64>(0, m_intervalMs - since)));
}

void PacedCall::RunNow() {
  m_wait.stop();
  m_sinceRun.start();
  m_call();
}

}  // namespace zanbo
