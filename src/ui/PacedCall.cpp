#include "ui/PacedCall.h"

#include <utility>

namespace zanbo {

PacedCall::PacedCall(QObject* parent, int intervalMs, std::function<void()> call)
    : QObject(parent), m_intervalMs(intervalMs), m_call(std::move(call)) {
  m_wait.setSingleShot(true);
  connect(&m_wait, &QTimer::timeout, this, &PacedCall::RunNow);
}

void PacedCall::Request() {
  if (!m_sinceRun.isValid() || m_sinceRun.hasExpired(m_intervalMs - 1)) {
    RunNow();
    return;
  }
  if (!m_wait.isActive()) m_wait.start(static_cast<int>(m_intervalMs - m_sinceRun.elapsed()));
}

void PacedCall::RunNow() {
  m_wait.stop();
  m_sinceRun.start();
  m_call();
}

}  // namespace zanbo
