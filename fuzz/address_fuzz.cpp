// The address utilities on any bytes, checked against simple reference versions: every
// field stays zero-terminated within its width and holds what the reference says.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "crawl/Address.h"
#include "crawl/AddressSpelling.h"
#include "crawl/CrawlState.h"
#include "crawl/DotSegments.h"

namespace {

using namespace zanbo;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a += 32;
    if (a != b) return false;
  }
  return true;
}

bool HasScheme(std::string_view s) {
  return StartsWithNoCase(s, "http://") || StartsWithNoCase(s, "https://");
}

std::string Cut(std::string s) {
  if (s.size() > kUrlSize - 1) s.resize(kUrlSize - 1);
  return s;
}

bool Terminated(const char* field, size_t width) { return strnlen(field, width) < width; }

// A scheme other than http and https: a letter, then letters, digits, "+", "-" or ".", then ":".
bool NamesOtherSchemeReference(const std::string& link) {
  if (link.empty() || !std::isalpha(static_cast<unsigned char>(link[0]))) return false;
  size_t colon = 1;
  while (colon < link.size() &&
         (std::isalnum(static_cast<unsigned char>(link[colon])) || std::strchr("+-.", link[colon])))
    ++colon;
  if (colon == link.size() || link[colon] != ':') return false;
  std::string scheme = link.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme != "http" && scheme != "https";
}

// Where a relative link lands: the host for "/...", else the base folder; without address
// parts, behind the scheme of the page ("https://" only when more follows it). A link of
// another scheme stays as it is when the caller keeps those.
std::string ReferenceResolve(const std::string& link, const std::string& page,
                             bool keepsOtherSchemes) {
  if (HasScheme(link) || (keepsOtherSchemes && NamesOtherSchemeReference(link))) return Cut(link);
  bool https = StartsWithNoCase(page, "https://") && page.size() > 8;
  if (!*g_hostUrl) return Cut((https ? "https://" : "http://") + link);
  if (!link.empty() && link[0] == '/') return Cut(g_hostUrl + link);
  std::string base = g_baseUrl;
  return Cut(base + (!base.empty() && base.back() == '/' ? "" : "/") + link);
}

// The first 128 bytes: letters, digits and dots kept, a "/" that is not the last byte of
// the address as "-".
std::string ReferenceFolderName(std::string_view address) {
  std::string out;
  for (size_t i = 0; i < std::min<size_t>(address.size(), 128); ++i) {
    unsigned char c = address[i];
    if (std::isalnum(c) || c == '.')
      out += static_cast<char>(c);
    else if (c == '/' && i + 1 < address.size())
      out += '-';
  }
  return out.empty() ? "unknown" : out;
}

// The address as spelled in its field, without dot segments; the reference leaves both out
// (the dot-segment pass has its own table of cases in the tests).
std::string Spelled(const std::string& address, RawBytes raw) {
  char field[kUrlSize];
  CopyField(field, kUrlSize, address.c_str());
  SpellAddressInPlace(field, kUrlSize, raw);
  RemoveDotSegments(field);
  return field;
}

// One spelling: printable ASCII only, and spelling it again changes nothing.
void CheckSpelling(const std::string& address) {
  for (unsigned char c : address) FUZZ_CHECK(c > 0x20 && c < 0x7F);
  FUZZ_CHECK(SpelledAddress(address, RawBytes::AsWritten) == address);
  FUZZ_CHECK(SpelledAddress(address, RawBytes::EngineText) == address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte: where the input splits into a page address and a link.
  std::string all(reinterpret_cast<const char*>(data) + 1, size - 1);
  all = all.substr(0, std::strlen(all.c_str()));
  size_t split = std::min<size_t>(data[0] * 8, all.size());
  std::string page = all.substr(0, split), link = all.substr(split);

  g_curDepth = data[0] % 2;
  std::string pageName;
  SplitResult split_result = SplitPageAddress(page.c_str(), &pageName);
  for (auto [field, width] : {std::pair<const char*, size_t>{g_host, kHostSize},
                              {g_siteName, kHostSize},
                              {g_hostUrl, kHostSize},
                              {g_baseUrl, kBaseUrlSize}})
    FUZZ_CHECK(Terminated(field, width));
  if (split_result == SplitResult::Derived) {
    FUZZ_CHECK(HasScheme(g_hostUrl) && HasScheme(g_baseUrl));
    FUZZ_CHECK(std::strncmp(g_baseUrl, g_hostUrl, std::strlen(g_hostUrl)) == 0);
    FUZZ_CHECK(std::string_view(page).find(g_host) != std::string_view::npos);
    std::string site = SiteNameOfHost(g_host);
    FUZZ_CHECK(std::string_view(g_host).ends_with(site));
  }

  char out[kUrlSize];
  std::memset(out, 'x', sizeof out);
  ResolveLink(link.c_str(), page.c_str(), out);
  FUZZ_CHECK(Terminated(out, kUrlSize));
  FUZZ_CHECK(out == Spelled(ReferenceResolve(link, page, true), RawBytes::AsWritten));
  CheckSpelling(out);

  char buf[kUrlSize] = {};
  std::memcpy(buf, link.data(), std::min(link.size(), kUrlSize - 1));
  std::string typed = buf;
  bool normal = NormalizeUrl(buf);
  FUZZ_CHECK(Terminated(buf, kUrlSize));
  std::string cleaned;
  for (char c : typed)
    if (c != ' ') cleaned += c == '\\' ? '/' : c;
  FUZZ_CHECK(normal == !cleaned.empty());
  // A typed address is completed as a link of the current page, over plain http.
  if (normal) {
    FUZZ_CHECK(buf == Spelled(ReferenceResolve(cleaned, "http://", false), RawBytes::EngineText));
    CheckSpelling(buf);
  }

  FUZZ_CHECK(MakeFolderName(all.c_str()) == ReferenceFolderName(all));
  return 0;
}
