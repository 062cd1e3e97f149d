/*
 * Builds the version query from a host the environment may replace, reads the reply on a worker
 * thread, judges it by a case-insensitive marker and two fixed-width numbers, and asks or tells
 * the user through the window. UpdateCheck::Start keeps checks from overlapping with a deadline
 * that the worker also receives, and the worker drops any answer that comes later.
 */
#include "update/UpdateCheck.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "crawl/CrawlState.h"
#include "crawl/GrabberWindow.h"
#include "platform/Gbk.h"
#include "platform/Http.h"

namespace zanbo {
namespace {

constexpr char kHost[] = "update.zanbo.example";
// Agreed with the update server: the reply starts with it.
constexpr char kMarker[] = "zanboupdatecheck";
// sizeof counts the terminating zero, so one less is the 16 letters the static_assert pins.
constexpr size_t kMarkerLength = sizeof(kMarker) - 1;
static_assert(kMarkerLength == 16);
constexpr size_t kMinimumReply = 30;
constexpr size_t kReplyLimit = 1000;
constexpr size_t kReadSize = 256;
constexpr int kRunningVersion = 33;

bool StartsWithMarker(const char* reply) {
  for (size_t i = 0; i < kMarkerLength; ++i) {
    char c = reply[i];
    // Only the reply's letters are lowered, so the marker itself must be lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kMarker[i]) return false;
  }
  return true;
}

// The standard conversion of a few characters: blanks and a sign allowed, no digits is 0.
long NumberAt(const char* reply, size_t at, size_t count) {
  // Eight zeroed bytes take up to seven copied characters and still end in the zero strtol needs;
  // callers copy two or three.
  char digits[8] = {};
  std::memcpy(digits, reply + at, count);
  return std::strtol(digits, nullptr, 10);
}

}  // namespace

std::string UpdateServerHost() {
  const char* host = std::getenv("ZANBO_UPDATE_SERVER");
  // An empty variable counts as unset.
  return host && *host ? host : kHost;
}

std::string UpdateRequestAddress(int skin) {
  return "http://" + UpdateServerHost() +
         "/checkversion.asp?filename=zanbo_check&version=3.3&skin=" + std::to_string(skin);
}

std::string UpdateDownloadPage() {
  return "http://" + UpdateServerHost() + "/download.asp?filename=zanbo_last&from=zanbosoft3.3";
}

bool IsUpdateOffer(const char* reply, size_t length) {
  if (!reply || length < kMinimumReply || !StartsWithMarker(reply)) return false;
  const long version = NumberAt(reply, kMarkerLength, 2);
  const long number = NumberAt(reply, kMarkerLength + 2, 3);
  // Example: the marker, then "34", then "005": 34 > 33 and 5 lies in 1..127, so true; "33" or
  // "000" gives false.
  return version > kRunningVersion && number >= 1 && number <= 127;
}

int UpdateCheckThread(GrabberWindow* window, int skin, UpdateClock::time_point deadline) {
  if (!window) return 0;
  HttpRequest request;
  request.url = UpdateRequestAddress(skin);
  request.reload = true;
  std::unique_ptr<HttpFile> file = HttpFile::Open(request);
  if (!file) return 0;
  // Room for a last read that starts just below the limit.
  char reply[kReplyLimit + kReadSize] = {};
  size_t total = 0;
  long got = 0;
  do {
    got = file->Read(reply + total, kReadSize);
    if (got < 0) return 0;
    total += static_cast<size_t>(got);
  } while (got > 0 && total < kReplyLimit);
  file.reset();
  // The user may have asked again meanwhile: a late answer would come twice.
  if (UpdateClock::now() > deadline) return 0;

  if (IsUpdateOffer(reply, total)) {
    bool upgrade = false;
    RunEffect([&] { upgrade = window->AskYesNo(Gbk("发现新版本，是否要升级？")); });
    if (upgrade) RunEffect([&] { window->OpenWithShell(UpdateDownloadPage()); });
  } else {
    RunEffect([&] { window->ShowMessage(Gbk("目前暂时没有新版本！")); });
  }
  return 0;
}

bool UpdateCheck::Start(GrabberWindow& window, int skin) {
  if (g_jobRunning) return false;
  if (thread_.Alive()) {
    // A check still inside its deadline blocks the new one; one past it is terminated first so its
    // late answer cannot reach the window.
    if (UpdateClock::now() <= deadline_) return false;
    Abandon();
  }
  GrabberWindow* target = &window;
  deadline_ = UpdateClock::now() + timeout_;
  thread_ = ThreadHandle::Start(
      [target, skin, deadline = deadline_] { return UpdateCheckThread(target, skin, deadline); });
  return static_cast<bool>(thread_);
}

void UpdateCheck::Abandon() {
  thread_.Terminate();
  thread_.Reset();
}

}  // namespace zanbo
