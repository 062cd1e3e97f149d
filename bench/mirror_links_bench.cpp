// Link discovery of the mirror (tokenizer plus link table) on pages shaped like a real
// documentation page, at several sizes to show it is linear, and on hostile shapes.
#include <benchmark/benchmark.h>

#include <string>

#include "mirror/HtmlLinks.h"

namespace {

// Markup as a documentation generator writes it: classed anchors with fragments, nested
// spans, a comment, a script and a style block now and then, entities and bare values.
std::string DocumentationPage(size_t bytes) {
  static const char kHead[] =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<link rel=\"stylesheet\" href=\"../_static/pygments.css\" type=\"text/css\" />\n"
      "<link rel=\"index\" title=\"Index\" href=\"../genindex.html\" />\n"
      "<script src=\"../_static/doctools.js\"></script>\n"
      "<style>.x{background:url(../_static/bg.png)}</style></head><body>\n";
  static const char* const kBlocks[] = {
      "<dt class=\"sig sig-object py\" id=\"os.getcwd%zu\">\n<span class=\"sig-prename "
      "descclassname\"><span class=\"pre\">os.</span></span><span class=\"sig-name "
      "descname\"><span class=\"pre\">getcwd</span></span><span class=\"sig-paren\">(</span>"
      "<span class=\"sig-paren\">)</span><a class=\"headerlink\" href=\"#os.getcwd%zu\" "
      "title=\"Link to this definition\">&#182;</a></dt>\n",
      "<dd><p>Return a string representing the current working directory. See <a "
      "class=\"reference internal\" href=\"../library/os.path.html#module-os.path%zu\" "
      "title=\"os.path: Operations on pathnames.\"><code class=\"xref py py-mod docutils "
      "literal notranslate\"><span class=\"pre\">os.path</span></code></a> &amp; more.</p>\n",
      "<!-- section %zu --><div class=highlight-python3 notranslate><div class=highlight>"
      "<pre><span></span><span class=\"gp\">&gt;&gt;&gt; </span><span class=\"kn\">import"
      "</span> <span class=\"nn\">os</span>\n</pre></div></div>\n",
      "<li class=\"toctree-l1\"><a class=\"reference internal\" href=\"tutorial/index%zu.html\">"
      "The Python Tutorial</a></li><img alt=\"logo\" src=\"_static/py%zu.svg\" "
      "style=\"width: 20px\">\n",
  };
  std::string page = kHead;
  page.reserve(bytes + 512);
  char buf[1024];
  for (size_t i = 0; page.size() < bytes; ++i) {
    int n = std::snprintf(buf, sizeof buf, kBlocks[i % 4], i, i);
    page.append(buf, n);
  }
  page.resize(bytes);
  return page;
}

void BM_FindHtmlLinks(benchmark::State& state) {
  const std::string page = DocumentationPage(static_cast<size_t>(state.range(0)));
  size_t links = 0;
  for (auto _ : state) {
    links = zanbo::mirror::FindHtmlLinks(page).size();
    benchmark::DoNotOptimize(links);
  }
  state.counters["links"] = static_cast<double>(links);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_FindHtmlLinks)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// One tag with a million attributes, and a page of nothing but "<a": no shape may cost
// more than a pass.
void BM_FindHtmlLinksHostile(benchmark::State& state) {
  std::string page;
  if (state.range(0) == 0) {
    page = "<a";
    while (page.size() < (1u << 20)) page += " x=1 href=y";
    page += ">";
  } else {
    while (page.size() < (1u << 20)) page += "<a";
  }
  for (auto _ : state) benchmark::DoNotOptimize(zanbo::mirror::FindHtmlLinks(page).size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_FindHtmlLinksHostile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
