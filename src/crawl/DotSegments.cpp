#include "crawl/DotSegments.h"

#include <cstring>

#include "crawl/CrawlState.h"
#include "crawl/TextMatch.h"

namespace zanbo {

namespace {

// Collapses the path in [path, pathEnd), which begins with "/", in place; returns its new end.
char* CollapseDotSegments(char* path, char* pathEnd) {
  // Segments are copied down to out; a ".." drops the last one copied. Both ends only move
  // forward except for that drop, so the pass stays linear.
  char* out = path;
  for (char* in = path; in < pathEnd;) {
    // in sits on a "/"; the segment runs to the next "/" or the end of the path.
    char* segment = in + 1;
    char* next = segment;
    while (next < pathEnd && *next != '/') ++next;
    size_t length = next - segment;
    bool last = next == pathEnd;
    if (length == 1 && segment[0] == '.') {
      if (last) *out++ = '/';  // "a/." names the folder a/
    } else if (length == 2 && segment[0] == '.' && segment[1] == '.') {
      while (out > path && *--out != '/') {
      }
      if (last) *out++ = '/';
    } else {
      std::memmove(out, in, next - in);
      out += next - in;
    }
    in = next;
  }
  if (out == path) *out++ = '/';
  return out;
}

}  // namespace

void RemoveDotSegments(char* address) {
  if (!address) return;
  int scheme = StartsWithAny(address, patterns::kSchemesList);
  if (scheme < 7) return;
  char* path = address + scheme + std::strcspn(address + scheme, "/?#");
  if (*path != '/') return;
  char* pathEnd = path + std::strcspn(path, "?#");
  char* out = CollapseDotSegments(path, pathEnd);
  if (out != pathEnd) std::memmove(out, pathEnd, std::strlen(pathEnd) + 1);
}

std::string WithoutDotSegments(std::string_view path) {
  std::string out(path);
  if (out.empty() || out[0] != '/') return out;
  out.resize(CollapseDotSegments(out.data(), out.data() + out.size()) - out.data());
  return out;
}

}  // namespace zanbo
