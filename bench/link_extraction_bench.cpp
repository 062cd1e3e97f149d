// The two scanners of a saved page over link-dense pages of two sizes (MB/s should not
// depend on size), the resource scan over the hostile page of extension matches too, and
// page-link queueing against a long queue.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "PageGenerator.h"
#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "crawl/LinkExtraction.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"
#include "support/TempDir.h"

namespace {

using namespace zanbo;

constexpr char kPage[] = "http://www.site.com/pages/index.htm";

// A crawl state with the page's address parts, a page buffer holding page and an empty
// queue file in a temporary folder.
class Setting {
 public:
  explicit Setting(const std::string& page) {
    test::ResetCrawlState();
    AllocCrawlBuffers();
    g_queuePath = dir_ / "urllist.txt";
    SplitPageAddress(kPage, nullptr);
    std::strcpy(g_task.url, kPage);
    g_task.wantPage = g_task.wantPicture = g_task.wantMusic = g_task.wantFlash = g_task.wantMovie =
        1;
    g_depthLimit = 10;
    std::memcpy(PageBuffer()->data(), page.c_str(), page.size() + 1);
  }
  ~Setting() { test::ResetCrawlState(); }

 private:
  test::TempDir dir_;
};

// Every anchor is new: the queue starts empty on each pass.
void BM_QueuePageLinks(benchmark::State& state) {
  const size_t bytes = state.range(0);
  Setting setting(bench::GeneratePage(bytes, bytes / 50));
  for (auto _ : state) {
    state.PauseTiming();
    RemoveFile(g_queuePath);
    g_markedDepth = 0;
    state.ResumeTiming();
    QueuePageLinks(&g_task, kPage);
  }
  state.counters["queued"] = static_cast<double>(FileSize(g_queuePath));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// Every anchor is already queued, as on most pages deep in a site.
void BM_QueuePageLinksAllKnown(benchmark::State& state) {
  const size_t bytes = state.range(0);
  Setting setting(bench::GeneratePage(bytes, bytes / 50));
  QueuePageLinks(&g_task, kPage);
  const int64_t queued = FileSize(g_queuePath);
  for (auto _ : state) QueuePageLinks(&g_task, kPage);
  if (FileSize(g_queuePath) != queued) state.SkipWithError("links queued twice");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// The resource scan handing its items to a counting stand-in for the downloaders.
void BM_ScanResourceLinks(benchmark::State& state) {
  const size_t bytes = state.range(0);
  const std::string page = bench::BenchPage(bytes, state.range(1));
  Setting setting(page);
  int64_t items = 0;
  auto count = [&items](std::unique_ptr<ResourceItem> item) {
    benchmark::DoNotOptimize(item->url[0]);
    ++items;
    return true;
  };
  for (auto _ : state) benchmark::DoNotOptimize(ScanResourceLinks(page.c_str(), g_task, count));
  state.counters["items"] = static_cast<double>(items / state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// A page of 200 new same-site links queued behind 10,000 entries. The queue file is
// rewritten on each pass, so its index is read again whole: the slowest case.
void BM_QueueBehindLongQueue(benchmark::State& state) {
  std::string page = "<html><body>";
  for (int i = 0; i < 200; ++i)
    page += "<a href=\"/new/page" + std::to_string(i) + ".htm\">new</a> text between links ";
  Setting setting(page);
  std::string queue = "1\x07";
  for (int i = 0; i < 10000; ++i)
    queue += "http://www.site.com/old/section" + std::to_string(i % 50) + "/page" +
             std::to_string(i) + ".htm\x03";
  for (auto _ : state) {
    state.PauseTiming();
    WriteWholeFile(g_queuePath, queue);
    g_markedDepth = 1;
    state.ResumeTiming();
    QueuePageLinks(&g_task, kPage);
  }
  state.counters["queued"] = static_cast<double>(FileSize(g_queuePath) - queue.size());
}

}  // namespace

BENCHMARK(BM_QueuePageLinks)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueuePageLinksAllKnown)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanResourceLinks)
    ->ArgNames({"bytes", "hostile"})
    ->ArgsProduct({{500000, 1013760}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueBehindLongQueue)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
