// Loopback throughput of HttpFile against the curl program on the same 20 MB body from the
// same server, in one run. curl's figure is its own transfer time (-w %{time_total}), so
// starting the process is not counted against it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CurlTransfer.h"
#include "platform/Http.h"
#include "support/TestServer.h"

namespace {

constexpr size_t kBodyBytes = 20 * 1024 * 1024;
constexpr size_t kChunk = 102400;

zanbo::test::TestServer& Server() {
  static zanbo::test::TestServer server;
  static const bool added = (server.Add("/20mb.bin", {.contentType = "application/octet-stream",
                                                      .body = std::string(kBodyBytes, 'z')}),
                             true);
  (void)added;
  return server;
}

void HttpFileRead(benchmark::State& state) {
  std::string url = Server().Url("/20mb.bin");
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  for (auto _ : state) {
    auto file = zanbo::HttpFile::Open({.url = url});
    if (!file) return state.SkipWithError("open failed");
    size_t total = 0;
    long n;
    while ((n = file->Read(chunk.get(), kChunk)) > 0) total += static_cast<size_t>(n);
    if (n < 0 || total != kBodyBytes) return state.SkipWithError("short body");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

void CurlProgram(benchmark::State& state) {
  for (auto _ : state) {
    double seconds = 0;
    if (!zanbo::bench::TimeCurlTransfer(Server().Url("/20mb.bin"), "/dev/null", kBodyBytes,
                                        &seconds))
      return state.SkipWithError("curl failed");
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

BENCHMARK(HttpFileRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(CurlProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
