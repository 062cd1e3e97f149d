// What showing a run's progress costs the crawl: the same crawl of a local site with the
// display off, at the window's pace (twice a second) and a thousand times a second; and the
// cost of one look, with a queue file of 20,000 entries.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "crawl/CrawlState.h"
#include "jobs/JobController.h"
#include "jobs/RunProgress.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"
#include "support/FakeWindow.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace zanbo;
using Clock = std::chrono::steady_clock;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// An index linking 60 pages, each with eight pictures of 16 KB.
void AddSite(test::TestServer& server) {
  test::Response picture;
  picture.contentType = "image/jpeg";
  picture.body = std::string(16 * 1024, 'j');
  std::string index = "<html><body>";
  for (int i = 0; i < 60; ++i) {
    const std::string page = "/p" + std::to_string(i) + ".htm";
    index += "<a href=\"" + page + "\">p</a>";
    std::string body = "<html><body><p>page " + std::to_string(i) + "</p>";
    for (int k = 0; k < 8; ++k) {
      const std::string name = "/img/" + std::to_string(i) + "_" + std::to_string(k) + ".jpg";
      body += "<img src=\"" + name + "\">";
      server.Add(name, picture);
    }
    server.Add(page, {.body = body + "</body></html>"});
  }
  server.Add("/", {.body = index + "</body></html>"});
}

struct Environment {
  Environment() {
    test::ResetCrawlState();
    test::UseDataFolder(dir.path(), dir / "save");
    AddSite(server);
    window.SetDepthIndex(1);
  }
  test::TempDir dir;
  test::TestServer server;
  test::FakeWindow window;
  // Event-driven, so the crawl costs only its transfers and any cost of the display shows.
  JobController controller{window, JobTimings::EventDriven(0)};
};

// Arg: milliseconds between two looks at the progress; 0 shows none.
void BM_CrawlWithProgressDisplay(benchmark::State& state) {
  static Environment env;
  const int everyMs = static_cast<int>(state.range(0));
  int64_t looks = 0;
  const int fetchedBefore = env.server.RequestCount("/img/59_7.jpg");
  for (auto _ : state) {
    env.window.SetAddressText(env.server.Url("/"));
    env.window.QueueAnswer(true);  // download again: the same work each time
    std::mutex mutex;
    std::condition_variable ended;
    bool running = true;
    std::thread display;
    if (everyMs > 0)
      display = std::thread([&] {
        RunProgress progress;
        progress.Restart();
        std::unique_lock lock(mutex);
        while (running) {
          benchmark::DoNotOptimize(ProgressText(progress.Sample(NowMs())));
          ++looks;
          ended.wait_for(lock, std::chrono::milliseconds(everyMs));
        }
      });
    env.controller.StartOrStop();
    while (g_jobRunning) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
      std::lock_guard lock(mutex);
      running = false;
    }
    ended.notify_one();
    if (display.joinable()) display.join();
  }
  // 1 when every crawl was whole: each fetches the last picture once.
  state.counters["whole_crawls"] = benchmark::Counter(
      env.server.RequestCount("/img/59_7.jpg") - fetchedBefore, benchmark::Counter::kAvgIterations);
  state.counters["looks_per_crawl"] =
      benchmark::Counter(static_cast<double>(looks), benchmark::Counter::kAvgIterations);
}

// One look in the middle of a large crawl: the queue file holds 20,000 entries, of which a
// few are new since the last look.
void BM_OneLook(benchmark::State& state) {
  test::TempDir dir;
  test::ResetCrawlState();
  g_queuePath = dir / "urllist.txt";
  std::string entries = "1\x07";
  for (int i = 0; i < 20000; ++i)
    entries += "http://www.example.com/page" + std::to_string(i) + ".htm\x03";
  WriteWholeFile(g_queuePath, entries);
  g_queueOffset = static_cast<int32_t>(entries.size() / 2);
  RunProgress progress;
  progress.Restart();
  progress.Sample(0);
  int64_t ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AppendToFile(g_queuePath, "http://www.example.com/new.htm\x03");
    state.ResumeTiming();
    benchmark::DoNotOptimize(ProgressText(progress.Sample(ms += 500)));
  }
}

}  // namespace

BENCHMARK(BM_CrawlWithProgressDisplay)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OneLook)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
