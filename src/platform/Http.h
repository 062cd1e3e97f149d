// Placeholder until the libcurl layer lands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zanbo {

struct HttpRequest {
  std::string url;
  bool reload = false;
  std::string headerText;
};

class HttpFile {
 public:
  static std::unique_ptr<HttpFile> Open(const HttpRequest& request);
  int64_t Size() const;
  long Read(char* buffer, size_t n);
  ~HttpFile();
};

void SetHttpCaBundle(std::string path);

}  // namespace zanbo
