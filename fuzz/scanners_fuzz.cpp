// The page scanners on any page: the address starts the scanners use agree with a walk back
// from each match, link queueing keeps its queue file sound and its index true to a fresh
// reading, and the resource scan, the localising writer (both modes) and the text
// extraction stay inside the page whatever it holds.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "FuzzCheck.h"
#include "crawl/Address.h"
#include "crawl/AddressStartFinder.h"
#include "crawl/CrawlState.h"
#include "crawl/LinkExtraction.h"
#include "crawl/PageQueue.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextExtractor.h"
#include "crawl/TextMatch.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/FakeWindow.h"
#include "support/TempDir.h"

namespace {

using namespace zanbo;

constexpr char kPage[] = "http://w.s.com/d/p.htm";

bool IsAddressChar(unsigned char c) {
  return std::isalnum(c) || c >= 0x80 || (c && std::strchr(patterns::kAddressChars, c));
}

// The plain walk back from q to bound, as the scanners once did it. A byte of 0x40..0x7E
// right after a byte of 0x81 or more (looked at even before bound) may be a GBK second byte.
const char* WalkBack(const char* page, const char* bound, const char* q) {
  for (const char* p = q - 1; p >= bound; --p) {
    unsigned char c = *p;
    if (c >= 0x40 && c <= 0x7E && !IsAddressChar(c) && p > page &&
        static_cast<unsigned char>(p[-1]) >= 0x81)
      continue;
    if (c == '"' || c == '\'' || c == '(') return p + 1;
    if (!IsAddressChar(c)) return nullptr;
    if (int n = patterns::kAttributeStartsList.MatchAt(p); n > 0) return p + n;
  }
  return nullptr;
}

struct Setting {
  test::TempDir dir;
  test::FakeWindow window;
  Setting() {
    g_saveRoot = dir.path();
    g_queuePath = dir / "urllist.txt";
    AllocCrawlBuffers();
    std::strcpy(g_task.url, kPage);
    g_task.owner = &window;
    g_task.wantPage = g_task.wantPicture = g_task.wantMusic = g_task.wantFlash = g_task.wantMovie =
        1;
    SplitPageAddress(kPage, nullptr);
    g_depthLimit = 10;
  }
};

// The entries of the queue file as a fresh reading finds them.
std::unordered_set<std::string> FreshEntries(const std::string& queue) {
  std::unordered_set<std::string> entries;
  for (size_t at = 0, end; (end = queue.find(ETX, at)) != std::string::npos; at = end + 1) {
    std::string entry = queue.substr(at, end - at);
    size_t marker = entry.find(kDepthMarkEnd);
    if (marker != std::string::npos) entry.erase(0, marker + 1);
    entries.insert(entry);
  }
  return entries;
}

void CheckAddressStarts(const char* page, uint8_t boundStep) {
  AddressStartFinder finder(page);
  const char* bound = page;
  int n = 0;
  for (const char* q = FindAny(page, patterns::kLocalisableDottedList, &n); q;
       q = FindAny(q + 1, patterns::kLocalisableDottedList, &n)) {
    // The writer moves its bound forward as it rewrites: so does this walk, by the input.
    if (boundStep && q - bound > boundStep) bound = q - boundStep;
    FUZZ_CHECK(finder.Find(bound, q) == WalkBack(page, bound, q));
  }
}

void QueueAndCheck() {
  RemoveFile(g_queuePath);
  g_queueMode = 0;
  g_markedDepth = 0;
  g_curDepth = 0;
  QueuePageLinks(&g_task, kPage);
  std::string queue = ReadWholeFile(g_queuePath).value_or("");
  for (char c : queue)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == ETX || c == kDepthMarkEnd);
  FUZZ_CHECK(queue.empty() || queue.starts_with(std::string("1") + kDepthMarkEnd));
  for (const std::string& entry : FreshEntries(queue)) {
    FUZZ_CHECK(entry.size() < kUrlSize);
    FUZZ_CHECK(!IsNewPageUrl(entry.c_str()));
  }
  // Queued again, the same links are all known.
  g_queueMode = 0;
  QueuePageLinks(&g_task, kPage);
  FUZZ_CHECK(ReadWholeFile(g_queuePath).value_or("") == queue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setting setting;
  if (size < 1 || size - 1 > kPageReadLimit) return 0;
  char* buffer = PageBuffer()->data();
  std::memcpy(buffer, data + 1, size - 1);
  buffer[size - 1] = '\0';
  const std::string page(buffer);

  CheckAddressStarts(buffer, data[0]);

  ScanResourceLinks(buffer, g_task, [](std::unique_ptr<ResourceItem> item) {
    FUZZ_CHECK(strnlen(item->url, kUrlSize) < kUrlSize);
    FUZZ_CHECK(item->seq >= 1);
    return true;
  });

  QueueAndCheck();
  FUZZ_CHECK(page == buffer);  // the scanners only read the page

  File sink("/dev/null", File::Mode::Write, data[0] & 1);
  WritePageText(buffer, &sink, "UTF-8");
  for (bool stylesheet : {false, true}) {
    g_cssImageList.Clear();
    std::string copy = page;
    WritePageLocalised(copy.data(), &sink, stylesheet);
  }
  return 0;
}
