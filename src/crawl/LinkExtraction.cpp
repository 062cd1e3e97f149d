#include "crawl/LinkExtraction.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "crawl/Address.h"
#include "crawl/AddressStartFinder.h"
#include "crawl/CrawlState.h"
#include "crawl/LinkScheme.h"
#include "crawl/PageQueue.h"
#include "crawl/ResourceDownloader.h"
#include "crawl/TextMatch.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace zanbo {
namespace {

bool IsAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

enum class Queued { Yes, Stop };

// Appends the links, behind the next depth marker when they open a deeper level, in one
// write. A failed write deletes the queue file, which ends the crawl after this job.
Queued AppendToQueue(const std::vector<std::string>& links) {
  // Raw bytes: the file holds no line feeds, and no byte of an entry may change.
  File file(g_queuePath, File::Mode::Append, false);
  if (!file.IsOpen()) return Queued::Stop;
  std::string text;
  if (g_markedDepth == g_curDepth) {
    ++g_markedDepth;
    text = std::to_string(g_markedDepth) + kDepthMarkEnd;
  }
  for (const std::string& link : links) (text += link) += ETX;
  if (file.Write(text) != text.size() || !file.Close()) {
    RemoveFile(g_queuePath);
    return Queued::Stop;
  }
  return Queued::Yes;
}

// The dispatch list: the dotted lists of the wanted kinds.
std::string DispatchList(const CrawlTask& task) {
  std::string list;
  auto add = [&list](int32_t wanted, const char* patterns) {
    if (wanted == 1) (list += patterns) += ETX;
  };
  add(task.wantPage, patterns::kPageExtrasDotted);
  add(task.wantPicture, patterns::kPicturesDotted);
  add(task.wantMusic, patterns::kMusicDotted);
  add(task.wantFlash, patterns::kFlashDotted);
  add(task.wantMovie, patterns::kVideoDotted);
  return list;
}

const PatternList kUrlPrefix("url=");
const PatternList kFlashVars("FlashVars=\"");
const PatternList kValue("value=\"");

// Where the resource address ending at q begins, or null when there is none.
const char* ResourceAddressStart(AddressStartFinder& finder, const char* page, const char* q) {
  const char* s = finder.Find(page, q);
  if (!s) return nullptr;
  if (kUrlPrefix.MatchAt(s)) {
    // An address inside a Flash parameter is the player's, not ours.
    if ((s - 11 >= page && kFlashVars.MatchAt(s - 11)) || (s - 7 >= page && kValue.MatchAt(s - 7)))
      return nullptr;
    s += 4;
  }
  if (*s == ' ') ++s;
  if (*s == '=') ++s;
  if (*s == '"') ++s;
  return s;
}

struct SequenceCounters {
  int picture = 1, music = 1, flash = 1, movie = 1, other = 1;
  int Next(const char* q) {
    if (patterns::kMusicDottedList.MatchAt(q)) return music++;
    if (patterns::kFlashDottedList.MatchAt(q)) return flash++;
    if (patterns::kVideoDottedList.MatchAt(q)) return movie++;
    if (patterns::kPicturesDottedList.MatchAt(q)) return picture++;
    return other++;
  }
};

}  // namespace

void QueuePageLinks(CrawlTask* task, const char* pageAddress) {
  if (!task || g_queueMode == 1) return;
  if (g_curDepth >= g_depthLimit && g_depthLimit <= 9) return;
  BufferRef page = PageBuffer();
  if (!page) return;
  // The page's same-site links are collected first and checked against the queue in one
  // look: a look at the file per link would cost more than the whole scan.
  std::vector<std::string> sameSite;
  int startLength = 0;
  const char* anchor = FindAny(page->data(), patterns::kAnchorStartsList, &startLength);
  while (anchor && *anchor) {
    const char* s = anchor + startLength;
    if (*s == ' ') ++s;
    if (*s == '"' || *s == '\'') ++s;
    if (!*s) break;
    const char* e = FindAny(s + 1, patterns::kAnchorEndsList);
    if (!e) break;
    // A browser never sends the fragment: "p.htm#top" is p.htm, and "#top" or an empty link
    // (whose end is the byte right after the anchor start) is the page itself.
    const char* fragment = static_cast<const char*>(std::memchr(s, '#', e - s));
    size_t length = patterns::kAnchorEndsList.MatchAt(s) ? 0 : (fragment ? fragment : e) - s;
    if (length > 0 && static_cast<size_t>(e - s) < kUrlSize - 1 &&
        !NamesOtherScheme(std::string_view(s, length))) {
      // Control bytes are dropped, as browsers drop line breaks inside an address: an ETX
      // or 0x07 would split the entry or forge a depth marker in the queue file.
      char link[kUrlSize];
      size_t kept = 0;
      for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x20) link[kept++] = s[i];
      link[kept] = '\0';
      char absolute[kUrlSize];
      ResolveLink(link, pageAddress, absolute);
      if (std::strstr(absolute, g_siteName) && !std::strstr(pageAddress, absolute))
        sameSite.emplace_back(absolute);
    }
    anchor = FindAny(e, patterns::kAnchorStartsList, &startLength);
  }
  std::vector<std::string> fresh = NewPageUrls(sameSite);
  if (!fresh.empty() && AppendToQueue(fresh) == Queued::Stop) return;
  g_queueMode = 2;
}

bool ScanResourceLinks(const char* page, const CrawlTask& task, const ResourceDispatch& dispatch) {
  const std::string list = DispatchList(task);
  if (!page || list.empty()) return true;
  const PatternList wanted(list.c_str());
  SequenceCounters counters;
  // Each address is handed out once, with the numbers of all its links on the page, after
  // the scan: the saved page names every one of them, and a later link must not find its
  // download already over.
  struct Found {
    std::string url;
    int32_t seq;
    std::vector<int32_t> repeatSeqs;
  };
  std::vector<Found> found;
  std::unordered_map<std::string, size_t> byUrl;
  auto dispatchFound = [&] {
    for (Found& f : found) {
      auto item = std::make_unique<ResourceItem>();
      CopyField(item->url, kUrlSize, f.url.c_str());
      item->owner = task.owner;
      item->seq = f.seq;
      item->repeatSeqs = std::move(f.repeatSeqs);
      if (!dispatch(std::move(item))) return false;
    }
    return true;
  };
  AddressStartFinder finder(page);
  int n = 0;
  for (const char* q = FindAny(page, wanted, &n); q;) {
    const char* s = IsAlnum(q[n]) ? nullptr : ResourceAddressStart(finder, page, q);
    if (!s || !IsResourceLink(std::string_view(s, q + n - s))) {
      q = FindAny(q + 1, wanted, &n);
      continue;
    }
    int seq = counters.Next(q);
    size_t length = q + n - s;
    if (length >= 512) {
      dispatchFound();
      return false;
    }
    char link[512];
    std::memcpy(link, s, length);
    link[length] = '\0';
    char url[kUrlSize];
    ResolveLink(link, task.url, url);
    auto [at, added] = byUrl.emplace(url, found.size());
    if (added)
      found.push_back({url, seq, {}});
    else
      found[at->second].repeatSeqs.push_back(seq);
    q = FindAny(q + n, wanted, &n);
  }
  return dispatchFound();
}

int ResourceScanThread(CrawlTask* task) {
  if (!task || !*task->url || !task->owner) return 0;
  if (!g_evScanGo.Wait(10000)) return 0;
  RunEffect([] {
    g_downloadedList.Clear();
    g_cssImageList.Clear();
    ResetCssImageDispatch();
  });
  BufferRef page = PageBuffer();
  if (!page) return 1;
  bool complete = ScanResourceLinks(page->data(), *task, [](std::unique_ptr<ResourceItem> item) {
    return DispatchToSlot(std::move(item), false);
  });
  return complete ? 1 : 0;
}

}  // namespace zanbo
