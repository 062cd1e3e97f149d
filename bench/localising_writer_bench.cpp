// The localising writer over link-dense pages of two sizes (MB/s should not depend on size)
// and over the hostile page of extension matches, which must not be much slower.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "PageGenerator.h"
#include "crawl/CrawlState.h"
#include "crawl/SaveLayout.h"
#include "platform/TextFile.h"

namespace {

void BM_WritePageLocalised(benchmark::State& state) {
  const size_t bytes = state.range(0);
  const std::string page = zanbo::bench::BenchPage(bytes, state.range(1));
  std::string work;
  zanbo::File out("/dev/null", zanbo::File::Mode::Write, true);
  for (auto _ : state) {
    work = page;  // the writer blanks dotted tails in place
    benchmark::DoNotOptimize(zanbo::WritePageLocalised(work.data(), &out, false));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

}  // namespace

BENCHMARK(BM_WritePageLocalised)
    ->ArgNames({"bytes", "hostile"})
    ->ArgsProduct({{500000, 1013760}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
