// Resource downloads on loopback: one 20 MB archive through ResourceDownloadThread against
// the curl program fetching the same file from the same server in the same run, and a page
// of 200 pictures of 20 KB through the resource scan with seven downloads at once. curl's
// figure is its own transfer time (-w %{time_total}), so starting the process is not counted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CurlTransfer.h"
#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "crawl/LinkExtraction.h"
#include "crawl/ResourceDownloader.h"
#include "crawl/SaveLayout.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "support/CrawlFixture.h"
#include "support/FakeWindow.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace zanbo;

constexpr size_t kArchiveBytes = 20 * 1024 * 1024;
constexpr int kPictures = 200;
constexpr int kBudgetMs = 60000;

// A server with the archive, the pictures and their page, and a crawl state for that page
// saving into a temporary folder.
class Site {
 public:
  Site() {
    server_.Add("/a.zip",
                {.contentType = "application/zip", .body = std::string(kArchiveBytes, 'z')});
    std::string page = "<html><body>";
    for (int i = 0; i < kPictures; ++i) {
      std::string name = "/img/p" + std::to_string(i) + ".jpg";
      server_.Add(name, {.contentType = "image/jpeg", .body = std::string(20 * 1024, 'j')});
      page += "<img src=\"" + name + "\"> ";
    }
    page_ = page + "</body></html>";

    test::ResetCrawlState();
    AllocCrawlBuffers();
    g_saveRoot = dir_.path();
    CopyField(g_task.url, kUrlSize, Url("/index.htm").c_str());
    g_task.owner = &window_;
    g_task.wantPage = g_task.wantPicture = 1;
    SplitPageAddress(g_task.url, nullptr);
    CopyField(g_siteFolder, kSiteFolderSize, SafeComponent(g_siteName).c_str());
    EnsureFolder(nullptr, nullptr);
    EnsureFolder(g_siteFolder, nullptr);
    EnsureFolder(g_siteFolder, "css");
    EnsureFolder(g_siteFolder, "picture");
  }
  ~Site() { test::ResetCrawlState(); }

  std::string Url(const std::string& path) const { return server_.Url(path); }
  const std::string& Page() const { return page_; }
  std::string SavedPath(const char* relative) const {
    return g_saveRoot + "/" + SiteTopFolder() + "/" + g_siteFolder + "/" + relative;
  }

 private:
  test::TestServer server_;
  test::TempDir dir_;
  test::FakeWindow window_;
  std::string page_;
};

Site* g_site = nullptr;  // made by main, so that it ends before the process does

Site& TheSite() { return *g_site; }

void BM_ArchiveThroughDownloader(benchmark::State& state) {
  Site& site = TheSite();
  const std::string saved = site.SavedPath("css/1_a.zip");
  for (auto _ : state) {
    // Each pass saves a new file, as a crawl does, rather than cutting the last one.
    state.PauseTiming();
    RemoveFile(saved);
    g_downloadedList.Clear();
    state.ResumeTiming();
    auto item = std::make_unique<ResourceItem>();
    CopyField(item->url, kUrlSize, site.Url("/a.zip").c_str());
    item->owner = g_task.owner;
    item->seq = 1;
    if (ResourceDownloadThread(std::move(item)) != 1 ||
        FileSize(saved) != static_cast<int64_t>(kArchiveBytes))
      return state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArchiveBytes));
}

// curl's own transfer time for the archive, written to /dev/null or to a new file at
// gbkOutput.
void CurlArchive(benchmark::State& state, const std::string& gbkOutput = "") {
  std::string output = gbkOutput.empty() ? "/dev/null" : NativePath(gbkOutput);
  for (auto _ : state) {
    if (!gbkOutput.empty()) RemoveFile(gbkOutput);
    double seconds = 0;
    if (!zanbo::bench::TimeCurlTransfer(TheSite().Url("/a.zip"), output, kArchiveBytes, &seconds))
      return state.SkipWithError("curl failed");
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArchiveBytes));
}

void BM_ArchiveThroughCurlToNull(benchmark::State& state) { CurlArchive(state); }

// The same with a file written where the downloader writes its own: the disk's share.
void BM_ArchiveThroughCurlToFile(benchmark::State& state) {
  CurlArchive(state, TheSite().SavedPath("css/curl.zip"));
}

// The scan thread dispatching the page's pictures; the time runs until the last download
// has ended.
void BM_TwoHundredPictures(benchmark::State& state) {
  Site& site = TheSite();
  g_threadCount = static_cast<uint8_t>(state.range(0));
  const std::string& page = site.Page();
  std::memcpy(PageBuffer()->data(), page.c_str(), page.size() + 1);
  for (auto _ : state) {
    g_filesSaved = 0;
    g_evScanGo.Set();
    ThreadHandle scan = ThreadHandle::Start([] { return ResourceScanThread(&g_task); });
    g_scanThread.hThread.Set(scan);
    if (!WaitForWorkerThreads(kBudgetMs) || scan.Result() != 1 || g_filesSaved != kPictures)
      return state.SkipWithError("pictures not all saved");
  }
  state.counters["pictures"] = kPictures;
}

}  // namespace

BENCHMARK(BM_ArchiveThroughDownloader)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ArchiveThroughCurlToNull)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
BENCHMARK(BM_ArchiveThroughCurlToFile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
BENCHMARK(BM_TwoHundredPictures)->Arg(7)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Site site;
  g_site = &site;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
