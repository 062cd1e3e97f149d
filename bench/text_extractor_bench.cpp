// The text extractor's conversion over link-dense pages of two sizes: MB/s should not
// depend on size.
#include <benchmark/benchmark.h>

#include "PageGenerator.h"
#include "crawl/TextExtractor.h"
#include "platform/TextFile.h"

namespace {

void BM_WritePageText(benchmark::State& state) {
  const size_t bytes = state.range(0);
  const std::string page = zanbo::bench::GeneratePage(bytes, bytes / 50);
  zanbo::File out("/dev/null", zanbo::File::Mode::Write, true);
  for (auto _ : state) benchmark::DoNotOptimize(zanbo::WritePageText(page.c_str(), &out, "UTF-8"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

}  // namespace

BENCHMARK(BM_WritePageText)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
