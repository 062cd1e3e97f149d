// The curl program's own transfer time for one download, the yardstick of our downloads
// (process start-up is not counted against curl).
#pragma once

#include <cstdio>
#include <string>

namespace zanbo::bench {

// Runs curl on url, writing to nativeOutput; false unless exactly expectedBytes arrived.
inline bool TimeCurlTransfer(const std::string& url, const std::string& nativeOutput,
                             long long expectedBytes, double* seconds) {
  std::string command =
      "curl -s -o '" + nativeOutput + "' -w '%{time_total} %{size_download}' " + url;
  FILE* pipe = popen(command.c_str(), "r");
  long long bytes = 0;
  bool parsed = pipe && std::fscanf(pipe, "%lf %lld", seconds, &bytes) == 2;
  if (pipe) pclose(pipe);
  return parsed && bytes == expectedBytes;
}

}  // namespace zanbo::bench
