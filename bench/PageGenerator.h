// A generated page of the size and link density of a large, link-dense real page.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zanbo::bench {

// About `bytes` bytes of HTML holding `links` localisable links (pictures, stylesheets,
// scripts, music), same-site anchors and plain GBK text between them.
inline std::string GeneratePage(size_t bytes, size_t links) {
  static const char* const kLinks[] = {
      "<img src=\"http://www.site.com/images/photo%zu.jpg\" alt=\"p\">",
      "<a href=\"/pages/list%zu.htm\">\xC1\xD0\xB1\xED</a><link href=\"/css/style%zu.css\">",
      "<script src='/js/app%zu.js'></script>",
      "<a href=\"http://www.site.com/music/song%zu.mp3\">\xB8\xE8</a>",
  };
  std::string page = "<html><head><title>\xCD\xF8\xD2\xB3</title></head><body>\n";
  page.reserve(bytes + 256);
  const size_t filler = bytes / links;
  char buf[256];
  for (size_t i = 0; page.size() < bytes; ++i) {
    int n = std::snprintf(buf, sizeof buf, kLinks[i % 4], i, i);
    page.append(buf, n);
    size_t target =
        std::min(bytes, page.size() + (filler > static_cast<size_t>(n) ? filler - n : 0));
    while (page.size() < target) page += (page.size() % 61 == 0) ? "\n" : "\xD6\xD0 text ";
  }
  page.resize(bytes);
  return page;
}

// A hostile page: "a.jpg-" repeated to `bytes` bytes, an extension match every six bytes
// with nothing that ends the address before the page start.
inline std::string ExtensionRunPage(size_t bytes) {
  std::string page;
  page.reserve(bytes + 6);
  while (page.size() < bytes) page += "a.jpg-";
  page.resize(bytes);
  return page;
}

// The page a benchmark runs on: range 1 picks the hostile page over the ordinary one.
inline std::string BenchPage(size_t bytes, int64_t hostile) {
  return hostile ? ExtensionRunPage(bytes) : GeneratePage(bytes, bytes / 50);
}

}  // namespace zanbo::bench
