/*
 * Resolves a link against a base address by its scheme and host, then strips the result's dot
 * segments in place.
 */
#include "crawl/LinkBase.h"

#include "crawl/CrawlState.h"
#include "crawl/DotSegments.h"
#include "crawl/LinkScheme.h"
#include "crawl/TextMatch.h"

namespace zanbo {

std::string ResolveAgainst(const std::string& link, const std::string& base) {
  int scheme = StartsWithAny(base.c_str(), patterns::kSchemesList);
  if (scheme < 7 || StartsWithAny(link.c_str(), patterns::kSchemesList) != 0 ||
      NamesOtherScheme(link))
    return link;
  // scheme is used as the offset where the host begins, so hostEnd is the first slash, query or
  // fragment after it.
  size_t hostEnd = base.find_first_of("/?#", scheme);
  if (hostEnd == std::string::npos) hostEnd = base.size();
  std::string resolved;
  if (link.starts_with("//")) {
    resolved = base.substr(0, scheme - 2) + link;
  } else if (link.starts_with("/")) {
    resolved = base.substr(0, hostEnd) + link;
  } else {
    size_t pathEnd = base.find_first_of("?#", hostEnd);
    size_t folderEnd = base.rfind('/', pathEnd == std::string::npos ? base.size() : pathEnd - 1);
    resolved = folderEnd == std::string::npos || folderEnd < hostEnd
                   ? base.substr(0, hostEnd) + "/" + link
                   : base.substr(0, folderEnd + 1) + link;
  }
  // Cut to the fixed address size before the zero-terminated in-place pass; the length is then
  // re-read at the terminator it leaves.
  if (resolved.size() >= kUrlSize) resolved.resize(kUrlSize - 1);
  RemoveDotSegments(resolved.data());
  resolved.resize(std::char_traits<char>::length(resolved.c_str()));
  return resolved;
}

}  // namespace zanbo
