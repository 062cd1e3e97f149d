// A call that may be asked for far more often than it is worth running: it runs with the next
// turn of the event loop when its last run is at least intervalMs ago, else once at the end
// of that interval, however often it was asked meanwhile, so the last request is always
// honoured. Window thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace zanbo {

class PacedCall : public QObject {
 public:
  PacedCall(QObject* parent, int intervalMs, std::function<void()> call);

  void Request();
  // Runs the call now; a request waiting for its turn is taken with it.
  void RunNow();

 private:
  const int m_intervalMs;
  const std::function<void()> m_call;
  QTimer m_wait;
  QElapsedTimer m_sinceRun;
};

}  // namespace zanbo
