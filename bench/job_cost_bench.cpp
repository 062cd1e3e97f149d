// The fixed cost of a job (the watchdog's and job completion's waits, about 2.85 s) and the
// resident memory across a long crawl, on a local chain of pages with pictures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "jobs/JobController.h"
#include "platform/Thread.h"
#include "support/CrawlFixture.h"
#include "support/FakeWindow.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace zanbo;

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// /<chain>/0.htm -> /<chain>/1.htm -> ... each with five pictures of 20 KB.
void AddChain(test::TestServer& server, const std::string& chain, int pages) {
  test::Response picture;
  picture.contentType = "image/jpeg";
  picture.body = std::string(20 * 1024, 'j');
  for (int i = 0; i < pages; ++i) {
    std::string body = "<html><body><p>page " + std::to_string(i) + "</p>";
    if (i + 1 < pages)
      body += "<a href=\"/" + chain + "/" + std::to_string(i + 1) + ".htm\">next</a>";
    for (int k = 0; k < 5; ++k) {
      std::string name =
          "/" + chain + "/img/" + std::to_string(i) + "_" + std::to_string(k) + ".jpg";
      body += "<img src=\"" + name + "\">";
      server.Add(name, picture);
    }
    test::Response page;
    page.body = body + "</body></html>";
    server.Add("/" + chain + "/" + std::to_string(i) + ".htm", page);
  }
}

// One data folder and one server for both runs, both chains served from the start, so the
// resident memory of the two runs differs only by what the crawl itself keeps.
struct Environment {
  Environment() {
    test::ResetCrawlState();
    test::UseDataFolder(dir.path(), dir / "save");
    AddChain(server, "short", 20);
    AddChain(server, "long", 200);
    window.SetDepthIndex(10);
  }
  test::TempDir dir;
  test::TestServer server;
  test::FakeWindow window;
  JobController controller{window};
};

void BM_CrawlChain(benchmark::State& state) {
  static Environment env;
  const int pages = static_cast<int>(state.range(0));
  const std::string chain = pages == 20 ? "short" : "long";
  for (auto _ : state) {
    env.window.SetAddressText(env.server.Url("/" + chain + "/0.htm"));
    auto start = std::chrono::steady_clock::now();
    env.controller.StartOrStop();
    while (g_jobRunning) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["seconds_per_job"] = seconds / pages;
    state.counters["resident_MB"] = ResidentMb();
    state.counters["last_page_fetched"] =
        env.server.RequestCount("/" + chain + "/" + std::to_string(pages - 1) + ".htm");
  }
}

}  // namespace

BENCHMARK(BM_CrawlChain)->Arg(20)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
