#include "platform/Http.h"

namespace zanbo {
std::unique_ptr<HttpFile> HttpFile::Open(const HttpRequest&) { return nullptr; }
int64_t HttpFile::Size() const { return -1; }
long HttpFile::Read(char*, size_t) { return -1; }
HttpFile::~HttpFile() = default;
void SetHttpCaBundle(std::string) {}
}  // namespace zanbo
