#include "platform/Thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>
#include <utility>

namespace zanbo {
namespace {

thread_local CancelToken* t_token = nullptr;

std::mutex g_runningMutex;
std::condition_variable g_runningChanged;
int g_running = 0;
int g_ended = 0;  // worker threads that have returned, ever

std::mutex g_recordSetsMutex;  // taken by ThreadRecord::Start, Set and HoldSets

// Threads that have run their routine wait a while for the next one: a crawl starts a thread
// per resource, and making one costs more than fetching a small picture over a local network.
class IdleThreads {
 public:
  // Runs work on an idle thread, or on a new one (which throws std::system_error when the
  // system refuses it).
  void Run(std::function<void()> work) {
    {
      std::lock_guard lock(mutex_);
      if (idle_ > queue_.size()) {
        queue_.push_back(std::move(work));
        wake_.notify_one();
        return;
      }
    }
    std::thread([this, work = std::move(work)]() mutable { Serve(std::move(work)); }).detach();
  }

 private:
  static constexpr size_t kMaxIdle = 16;
  static constexpr auto kIdleTime = std::chrono::seconds(10);

  void Serve(std::function<void()> work) {
    for (;;) {
      work();
      work = nullptr;
      std::unique_lock lock(mutex_);
      if (idle_ >= kMaxIdle) return;
      ++idle_;
      bool woken = wake_.wait_for(lock, kIdleTime, [this] { return !queue_.empty(); });
      --idle_;
      if (!woken) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  size_t idle_ = 0;  // threads waiting in Serve
};

// Never destroyed: a condition variable must not be destroyed while threads wait on it, and
// idle threads may still wait when the program exits.
IdleThreads& Workers() {
  static IdleThreads* const workers = new IdleThreads;
  return *workers;
}

}  // namespace

void CancelToken::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_.store(true, std::memory_order_release);
  if (abortHook_) abortHook_();
}

void CancelToken::SetAbortHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  abortHook_ = std::move(hook);
}

CancelToken* CurrentCancelToken() { return t_token; }

bool CurrentThreadCancelled() { return t_token && t_token->Cancelled(); }

ThreadHandle ThreadHandle::Start(std::function<int()> routine) {
  ThreadHandle handle;
  handle.state_ = std::make_shared<State>();
  {
    std::lock_guard lock(g_runningMutex);
    ++g_running;
  }
  try {
    // The thread keeps its own reference to its state, so a handle cleared by the watchdog
    // never frees what the thread still uses.
    Workers().Run([state = handle.state_, routine = std::move(routine)]() mutable {
      t_token = &state->token;
      int result = routine();
      routine = nullptr;  // what it holds goes before the end is seen
      t_token = nullptr;
      state->result.store(result);
      state->finished.store(true, std::memory_order_release);
      std::lock_guard lock(g_runningMutex);
      --g_running;
      ++g_ended;
      g_runningChanged.notify_all();
    });
  } catch (const std::system_error&) {
    std::lock_guard lock(g_runningMutex);
    --g_running;
    return {};
  }
  return handle;
}

bool ThreadHandle::Alive() const {
  return state_ && !state_->finished.load(std::memory_order_acquire);
}

int ThreadHandle::Result() const { return state_ ? state_->result.load() : -1; }

void ThreadHandle::Terminate() {
  if (state_) state_->token.Cancel();
}

ThreadHandle ThreadRecord::Start(std::function<int()> routine) {
  std::lock_guard sets(g_recordSetsMutex);
  ThreadHandle handle = ThreadHandle::Start(std::move(routine));
  std::lock_guard lock(mutex_);
  handle_ = handle;
  return handle;
}

void ThreadRecord::Set(ThreadHandle handle) {
  std::lock_guard sets(g_recordSetsMutex);
  std::lock_guard lock(mutex_);
  handle_ = std::move(handle);
}

ThreadHandle ThreadRecord::Get() const {
  std::lock_guard lock(mutex_);
  return handle_;
}

bool ThreadRecord::Alive() const { return Get().Alive(); }

void ThreadRecord::Clear() {
  std::lock_guard lock(mutex_);
  handle_.Reset();
}

void ThreadRecord::TerminateAndClear() {
  ThreadHandle handle;
  {
    std::lock_guard lock(mutex_);
    handle = std::move(handle_);
    handle_.Reset();
  }
  handle.Terminate();
}

std::unique_lock<std::mutex> ThreadRecord::HoldSets() {
  return std::unique_lock(g_recordSetsMutex);
}

bool ThreadRecord::Empty() const {
  std::lock_guard lock(mutex_);
  return !handle_;
}

int RunningWorkerThreads() {
  std::lock_guard lock(g_runningMutex);
  return g_running;
}

int EndedWorkerThreads() {
  std::lock_guard lock(g_runningMutex);
  return g_ended;
}

void WaitForWorkerEndSince(int endedBefore, int timeoutMs) {
  std::unique_lock lock(g_runningMutex);
  g_runningChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [endedBefore] {
    return g_ended != endedBefore || CurrentThreadCancelled();
  });
}

bool WaitForWorkerThreads(int timeoutMs) {
  std::unique_lock lock(g_runningMutex);
  return g_runningChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [] { return g_running == 0; });
}

}  // namespace zanbo
