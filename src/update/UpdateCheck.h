// The check for a newer version: one request to the update server, its reply judged, the
// user told. It runs on a worker thread of its own, never while a job runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/Thread.h"

namespace zanbo {

class GrabberWindow;

// The update server's host: a constant of the program. The environment variable
// ZANBO_UPDATE_SERVER ("host" or "host:port") replaces it; only the tests need that.
std::string UpdateServerHost();
// The version query for the given skin index, and the page that offers the new version.
std::string UpdateRequestAddress(int skin);
std::string UpdateDownloadPage();

// True when the reply offers a newer version: at least 30 bytes, the marker (any case of its
// letters), then two version digits above 33 and three digits between 1 and 127.
bool IsUpdateOffer(const char* reply, size_t length);

using UpdateClock = std::chrono::steady_clock;

// Asks the server and answers through the window's message boxes; on Yes opens the download
// page. A server that cannot be reached, a failing read or a reply that comes after the
// deadline ends it silently. Null: nothing. Runs on a worker thread; every call into the
// window is a visible effect, so nothing reaches the window once the thread was terminated.
int UpdateCheckThread(GrabberWindow* window, int skin,
                      UpdateClock::time_point deadline = UpdateClock::time_point::max());

// How long the server has to answer: one that accepts and never answers must not hold the
// command.
constexpr int kUpdateTimeoutMs = 15000;

// The window's command: starts UpdateCheckThread unless a job runs or the last check is still
// within its time-out. A check past it is abandoned for the new one. Window thread only.
class UpdateCheck {
 public:
  explicit UpdateCheck(int timeoutMs = kUpdateTimeoutMs) : timeout_(timeoutMs) {}

  bool Start(GrabberWindow& window, int skin);
  // At the window's end, after its blocking calls were released: the thread is terminated,
  // so it never reaches the window again.
  void Abandon();

 private:
  const std::chrono::milliseconds timeout_;
  ThreadHandle thread_;
  UpdateClock::time_point deadline_{};
};

}  // namespace zanbo
