#include "crawl/Address.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "crawl/AddressSpelling.h"
#include "crawl/CrawlState.h"
#include "crawl/DotSegments.h"
#include "crawl/LinkScheme.h"
#include "crawl/TextMatch.h"
#include "platform/Gbk.h"

namespace zanbo {
namespace {

const char kGenericSuffixes[] =
    ".com.org.gov.edu.mil.biz.name.info.mobi.pro.travel.museum.int.areo.post.rec.asia";

// The pages of a batch list belong to different sites; links found further down a crawl
// stay in the site of its start page.
bool StartsNewSite() { return g_curDepth == 0 || g_queueMode == 1; }

bool IsHttps(const char* address) { return StartsWithAny(address, "https://") == 8; }

bool EndsWithSlash(const char* text) {
  size_t n = std::strlen(text);
  return n > 0 && text[n - 1] == '/';
}

// The parts one after the other in a field, cut to fit, always zero-terminated: what
// FormatField does with "%s" alone, without formatting a page's every link.
void JoinField(char* field, size_t width, std::initializer_list<std::string_view> parts) {
  size_t n = 0;
  for (std::string_view part : parts) {
    size_t take = std::min(part.size(), width - 1 - n);
    std::memcpy(field + n, part.data(), take);
    n += take;
  }
  field[n] = '\0';
}

// A typed or listed address is the user's text: its characters go out as UTF-8. Without
// dot segments, once escapes are decoded.
bool SpelledInPlace(char* buf) {
  SpellAddressInPlace(buf, kUrlSize, RawBytes::EngineText);
  RemoveDotSegments(buf);
  return true;
}

}  // namespace

bool NormalizeUrl(char* buf) {
  if (!buf || !*buf) return false;
  char scratch[kUrlSize];
  size_t n = 0;
  for (const char* p = buf; *p && n < kUrlSize - 1; ++p) {
    if (*p == ' ') continue;
    scratch[n++] = *p == '\\' ? '/' : *p;
  }
  scratch[n] = '\0';
  if (n == 0) return false;
  std::memcpy(buf, scratch, n + 1);
  if (StartsWithAny(buf, patterns::kSchemesList) != 0) return SpelledInPlace(buf);
  if (!*g_hostUrl)
    FormatField(buf, kUrlSize, "http://%s", scratch);
  else if (scratch[0] == '/')
    FormatField(buf, kUrlSize, "%s%s", g_hostUrl, scratch);
  else
    FormatField(buf, kUrlSize, EndsWithSlash(g_baseUrl) ? "%s%s" : "%s/%s", g_baseUrl, scratch);
  return SpelledInPlace(buf);
}

void ResolveLink(const char* link, const char* pageAddress, char* out) {
  if (!out) return;
  if (!link) link = "";
  // A link of another scheme is no address on this site: it stays as it is.
  if (StartsWithAny(link, patterns::kSchemesList) != 0 || NamesOtherScheme(link))
    JoinField(out, kUrlSize, {link});
  else if (!*g_hostUrl)
    JoinField(out, kUrlSize, {IsHttps(pageAddress) ? "https://" : "http://", link});
  else if (link[0] == '/')
    JoinField(out, kUrlSize, {g_hostUrl, link});
  else
    JoinField(out, kUrlSize, {g_baseUrl, EndsWithSlash(g_baseUrl) ? "" : "/", link});
  // Dot segments go once escapes are decoded: "%2E%2E" is a ".." too.
  SpellAddressInPlace(out, kUrlSize, RawBytes::AsWritten);
  RemoveDotSegments(out);
}

std::string SiteNameOfHost(const std::string& h) {
  long t = static_cast<long>(h.size());
  long u = static_cast<long>(h.rfind('.'));
  if (u == static_cast<long>(std::string::npos) || u <= 0) return h;
  std::string f = h.substr(0, u);
  long v = static_cast<long>(f.rfind('.'));
  if (v == static_cast<long>(std::string::npos) || v < 1) v = 0;
  if (v > 0 && std::strstr(kGenericSuffixes, f.c_str() + v)) {
    size_t before = v > 0 ? f.rfind('.', v - 1) : std::string::npos;
    v = before == std::string::npos ? 0 : static_cast<long>(before);
  }
  return v > 0 ? h.substr(v + 1, t - v - 1) : h;
}

SplitResult SplitPageAddress(const char* address, std::string* pageName) {
  if (pageName) pageName->clear();
  if (!address) return SplitResult::NotDerived;
  int n = StartsWithAny(address, patterns::kSchemesList);
  long length = static_cast<long>(std::strlen(address));
  if (n < 7 || n >= length - 1) return SplitResult::NotDerived;

  std::string rest(address + n);
  std::string host = rest.substr(0, rest.find('/'));
  const char* scheme = IsHttps(address) ? "https://" : "http://";
  size_t slash = rest.rfind('/');
  bool wholeRest = slash == std::string::npos || slash == rest.size() - 1;
  std::string base = scheme + (wholeRest ? rest : rest.substr(0, slash));
  if (host.empty() || std::strlen(scheme) + host.size() >= kHostSize || base.size() >= kBaseUrlSize)
    return SplitResult::Unusable;

  CopyField(g_host, kHostSize, host.c_str());
  if (StartsNewSite()) CopyField(g_siteName, kHostSize, SiteNameOfHost(host).c_str());
  CopyField(g_hostUrl, kHostSize, (scheme + host).c_str());
  CopyField(g_baseUrl, kBaseUrlSize, base.c_str());
  if (pageName) *pageName = wholeRest ? Gbk("网页.htm") : rest.substr(slash + 1);
  return SplitResult::Derived;
}

std::string SiteNameOfPage(const char* address) {
  int n = address ? StartsWithAny(address, patterns::kSchemesList) : 0;
  if (!StartsNewSite() || n < 7 || n >= static_cast<long>(std::strlen(address)) - 1)
    return g_siteName;
  std::string_view rest(address + n);
  std::string_view host = rest.substr(0, rest.find('/'));
  return host.empty() ? std::string(g_siteName) : SiteNameOfHost(std::string(host));
}

std::string MakeFolderName(const char* address) {
  std::string out;
  if (address) {
    size_t n = strnlen(address, 128);
    for (size_t i = 0; i < n; ++i) {
      unsigned char c = address[i];
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.')
        out += static_cast<char>(c);
      else if (c == '/' && address[i + 1] != '\0')
        out += '-';
    }
  }
  return out.empty() ? "unknown" : out;
}

}  // namespace zanbo
