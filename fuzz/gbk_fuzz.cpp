// The GBK codec and SafeComponent on any bytes: the round trip is exact, the UTF-8 side is
// well formed, and a name made safe always names one entry inside its folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"

namespace {

bool WellFormedUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zanbo;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string utf8 = GbkToUtf8(bytes);
  FUZZ_CHECK(WellFormedUtf8(utf8));
  FUZZ_CHECK(Utf8ToGbk(utf8) == bytes);
  Utf8ToGbk(bytes);  // any bytes taken as UTF-8: a defined result, nothing more

  std::string safe = SafeComponent(bytes);
  FUZZ_CHECK(safe.empty() == bytes.empty());
  FUZZ_CHECK(SafeComponent(safe) == safe);
  if (!bytes.empty()) {
    std::string native = NativePath(safe);
    FUZZ_CHECK(native.find('/') == std::string::npos);
    FUZZ_CHECK(native.find('\0') == std::string::npos);
    FUZZ_CHECK(native != "." && native != "..");
    std::filesystem::path inside = (std::filesystem::path("/save") / native).lexically_normal();
    FUZZ_CHECK(inside.parent_path() == "/save");
  }
  return 0;
}
