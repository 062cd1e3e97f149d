// Calls from worker threads that must wait for the window's thread (message boxes and
// questions, the depth box at a run's start). A worker posts the call to the window's thread and
// waits for its result; closing the gate releases every waiting worker at once with a
// fallback, and later calls get the fallback without waiting, so a window that is shutting
// down never waits for a worker that waits for it.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace zanbo {

class BlockingCallGate {
 public:
  // Runs f on the thread of context and returns its result; on that thread itself f runs
  // directly. Returns fallback, without running f, once the gate is closed.
  template <class R, class F>
  R Call(QObject* context, F f, R fallback) {
    if (QThread::currentThread() == context->thread()) return f();
    auto shared = m_shared;
    auto result = std::make_shared<std::optional<R>>();
    {
      std::lock_guard lock(shared->mutex);
      if (shared->closed) return fallback;
    }
    // Window thread: runs the call unless the gate closed meanwhile, then wakes the worker.
    QMetaObject::invokeMethod(
        context,
        [shared, result, f]() mutable {
          if (shared->IsClosed()) return;
          R value = f();
          std::lock_guard lock(shared->mutex);
          *result = std::move(value);
          shared->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    shared->done.wait(lock, [&] { return result->has_value() || shared->closed; });
    return result->has_value() ? std::move(**result) : fallback;
  }

  // Any thread; idempotent.
  void Close() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->closed = true;
    m_shared->done.notify_all();
  }
  bool IsClosed() const { return m_shared->IsClosed(); }

 private:
  // Shared with the posted calls and the waiting workers, so either may outlive the gate.
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool closed = false;
    bool IsClosed() {
      std::lock_guard lock(mutex);
      return closed;
    }
  };
  std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

}  // namespace zanbo
