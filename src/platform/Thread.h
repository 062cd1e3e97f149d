// Worker threads that are never joined: their end is seen by polling, and "terminate" is
// cooperative. Terminating sets the thread's cancel token and aborts its blocking network
// call; from that moment the thread must have no visible effect. Code on a worker thread
// wraps each visible effect (a log line, a counter, a file write or rename, a write into a
// shared list) in RunEffect, which runs it only while the token is not cancelled and holds
// the token's lock meanwhile, so an effect is either wholly before the terminate or never.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace zanbo {

class CancelToken {
 public:
  bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }

  // Sets the flag and runs the abort hook (wakes a blocked network call). Any thread.
  void Cancel();

  // Runs f unless cancelled; returns whether it ran. The token's lock (recursive, so
  // effects nest) is held meanwhile, so f must not wait for another thread's effect.
  template <class F>
  bool RunEffect(F&& f) {
    std::lock_guard lock(mutex_);
    if (Cancelled()) return false;
    f();
    return true;
  }

  // The network layer registers how to abort its blocked call; null to remove it. The hook
  // runs under the token's lock, so it is never called after it was removed.
  void SetAbortHook(std::function<void()> hook);

 private:
  std::recursive_mutex mutex_;
  std::atomic<bool> cancelled_{false};
  std::function<void()> abortHook_;
};

// The token of the calling thread (null on threads not started through ThreadHandle).
CancelToken* CurrentCancelToken();
// True on a worker thread that has been terminated.
bool CurrentThreadCancelled();
// Runs f as a visible effect of the calling thread (see above). On a thread without a
// token (the window's thread, tests) it always runs.
template <class F>
bool RunEffect(F&& f) {
  CancelToken* token = CurrentCancelToken();
  if (!token) {
    f();
    return true;
  }
  return token->RunEffect(std::forward<F>(f));
}

// A handle to a detached worker thread. Copies share the same thread.
class ThreadHandle {
 public:
  ThreadHandle() = default;

  // Starts routine on a new thread; an empty handle when the thread could not be made.
  static ThreadHandle Start(std::function<int()> routine);

  explicit operator bool() const { return state_ != nullptr; }
  bool Alive() const;  // a zero-time-out poll: false for an empty handle
  int Result() const;  // the routine's result once it has ended, else -1
  void Terminate();    // cooperative; the handle stays valid (Alive until it leaves)
  void Reset() { state_.reset(); }

 private:
  struct State {
    std::atomic<bool> finished{false};
    std::atomic<int> result{-1};
    CancelToken token;
  };
  std::shared_ptr<State> state_;
};

// A thread record shared between threads (the dispatcher sets it, the watchdog polls and
// clears it, the window stops it): a ThreadHandle behind a lock.
class ThreadRecord {
 public:
  // Starts routine on a new thread and records it in one step, so records are set in the
  // order their threads start: a dispatcher that ran and ended before its starter recorded
  // it can never then hide the one started after it. An empty handle when the thread could
  // not be made.
  ThreadHandle Start(std::function<int()> routine);
  void Set(ThreadHandle handle);
  ThreadHandle Get() const;
  bool Alive() const;
  void Clear();
  // Terminates the thread and clears the record at that moment.
  void TerminateAndClear();
  bool Empty() const;

  // While the returned lock is held no record takes a new thread, and no thread is started
  // into a record. A look over several records
  // under it cannot miss work handed on: a thread that starts another and then ends (the scan
  // handing a download to a slot) either is still seen alive or has set the new thread's
  // record before the look began.
  static std::unique_lock<std::mutex> HoldSets();

 private:
  mutable std::mutex mutex_;
  ThreadHandle handle_;
};

// Threads started through ThreadHandle that have not yet returned. Shutdown and tests wait
// for this to reach zero so that no worker outlives the objects it uses.
int RunningWorkerThreads();
bool WaitForWorkerThreads(int timeoutMs);
// Worker threads that have returned so far. A caller that waits for a thread of its own to
// end reads this before looking at its threads and passes it to WaitForWorkerEndSince, so
// an end between the look and the wait is not missed.
int EndedWorkerThreads();
// Sleeps until the count of ended worker threads differs from endedBefore or timeoutMs pass
// (or the caller is terminated).
void WaitForWorkerEndSince(int endedBefore, int timeoutMs);

}  // namespace zanbo
