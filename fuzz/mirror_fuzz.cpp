// The mirror's page reading and naming on any bytes: every link found lies inside the page,
// in page order and without overlap (so a rewrite from the positions copies every other
// byte), and every address maps to a path that stays inside its host folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "mirror/HtmlLinks.h"
#include "mirror/MirrorAddress.h"
#include "mirror/MirrorPath.h"
#include "platform/Gbk.h"

namespace {

using namespace zanbo;

void CheckLinks(std::string_view page) {
  size_t end = 0;
  for (const mirror::FoundLink& link : mirror::FindHtmlLinks(page)) {
    FUZZ_CHECK(link.offset <= page.size() && link.length <= page.size() - link.offset);
    FUZZ_CHECK(link.offset >= end);
    end = link.offset + link.length;
  }
}

void CheckPath(std::string_view text) {
  std::string address = mirror::CanonicalAddress(text);
  if (address.empty()) return;
  FUZZ_CHECK(mirror::CanonicalAddress(address) == address);
  for (bool html : {false, true}) {
    std::string path = mirror::MirrorPathOf(address, html);
    FUZZ_CHECK(!path.empty());
    size_t components = 0;
    for (size_t i = 0; i <= path.size(); ++components) {
      size_t slash = std::min(path.find('/', i), path.size());
      std::string_view component(path.data() + i, slash - i);
      FUZZ_CHECK(!component.empty() && component != "." && component != "..");
      FUZZ_CHECK(GbkToUtf8(component).size() <= 255);
      for (unsigned char c : component) FUZZ_CHECK(c >= 0x20 && c != 0x7F && c != '\\');
      i = slash + 1;
    }
    FUZZ_CHECK(components >= 2);  // the host folder and a name in it
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckLinks(bytes);
  if (size < 4096) {
    CheckPath(std::string("http://h/") + std::string(bytes));
    CheckPath(bytes);
  }
  return 0;
}
