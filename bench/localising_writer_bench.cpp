// The localising writer over link-dense pages of two sizes: MB/s should not depend on size.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "PageGenerator.h"
#include "crawl/CrawlState.h"
#include "crawl/SaveLayout.h"
#include "platform/TextFile.h"

namespace {

void BM_WritePageLocalised(benchmark::State& state) {
  const size_t bytes = state.range(0);
  const std::string page = zanbo::bench::GeneratePage(bytes, bytes / 50);
  std::string work;
  zanbo::File out("/dev/null", zanbo::File::Mode::Write, true);
  for (auto _ : state) {
    work = page;  // the writer blanks dotted tails in place
    benchmark::DoNotOptimize(zanbo::WritePageLocalised(work.data(), &out, false));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

}  // namespace

BENCHMARK(BM_WritePageLocalised)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
