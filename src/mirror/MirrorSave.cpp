/*
 * Helpers shared by the mirror's fetch paths. They decide whether an answer is a page or a
 * stylesheet, open a request and report network or HTTP failures, read a body up to a limit, and
 * write bodies to a partial file that is renamed over the target only once whole. Network reads
 * run under a BusyStamp on the slot, and file steps run through RunEffect. The errno of a failing
 * local step is carried out in writeError, so ReportFailedSave can tell a write failure from a
 * broken download. ResolveLinks turns found links into run-numbered records and collects the pages
 * and resources to queue.
 */
#include "mirror/MirrorSave.h"

#include <algorithm>
#include <cerrno>

#include "crawl/BusyStamp.h"
#include "crawl/FailureReport.h"
#include "crawl/ResourceDownloader.h"
#include "crawl/SaveLayout.h"
#include "mirror/MirrorAddress.h"
#include "platform/FileSystem.h"
#include "platform/Http.h"
#include "platform/TextFile.h"
#include "platform/Thread.h"

namespace zanbo::mirror {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
// The largest reservation that a server's announced size can cause.
constexpr size_t kMostReserved = 8 * 1024 * 1024;

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  return text;
}

// The extension of an address's file name ("png" of ".../a.png?x=1").
std::string ExtensionOf(const std::string& address) {
  AddressParts parts;
  if (!SplitAddress(address, &parts)) return "";
  // Only the path is looked at, never the query: ".../a.PNG?x=1" gives "png", and a leading-dot
  // name such as ".htaccess" gives none.
  std::string name = parts.path.substr(parts.path.rfind('/') + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : LowerAscii(name.substr(dot + 1));
}

// A failed local step whose call left no errno still fails with a reason.
int LastError() { return errno ? errno : EIO; }

bool MakeParentFolder(const std::string& target) {
  size_t slash = target.rfind('/');
  // With no slash there is no folder to make.
  return slash == std::string::npos || MakeFolderTree(target.substr(0, slash));
}

}  // namespace

bool IsHtmlAnswer(const std::string& contentType, std::string_view firstBytes) {
  std::string type = LowerAscii(contentType.substr(0, contentType.find(';')));
  // A non-blank type decides by containing "html", so "application/xhtml+xml" counts. With no
  // type, a UTF-8 BOM and bytes up to 0x20 are skipped and a leading '<' decides.
  if (!type.empty() && type.find_first_not_of(" \t") != std::string::npos)
    return type.find("html") != std::string::npos;
  size_t at = firstBytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (at < firstBytes.size() && static_cast<unsigned char>(firstBytes[at]) <= 0x20) ++at;
  return at < firstBytes.size() && firstBytes[at] == '<';
}

bool IsStylesheetAnswer(const std::string& contentType, const std::string& address) {
  return LowerAscii(contentType).find("text/css") != std::string::npos ||
         ExtensionOf(address) == "css";
}

std::unique_ptr<HttpFile> OpenAnswer(const HttpRequest& request, ThreadSlot& slot,
                                     GrabberWindow* owner, const char* whatUtf8,
                                     const std::string& subject) {
  NetFailure why = NetFailure::None;
  std::unique_ptr<HttpFile> remote;
  {
    BusyStamp stamp(slot);
    remote = HttpFile::Open(request, &why);
  }
  // Checked before any report, so a terminated thread reports nothing and drops an opened answer.
  if (CurrentThreadCancelled()) return nullptr;
  if (!remote) {
    ReportFailure(owner, whatUtf8, NetworkFailure(why), subject);
    return nullptr;
  }
  // Redirects and other answers below 400 go back to the caller.
  if (remote->Status() >= 400) {
    ReportFailure(owner, whatUtf8, ServerFailure(remote->Status()), subject);
    return nullptr;
  }
  return remote;
}

void ReportBrokenRead(const HttpFile& remote, GrabberWindow* owner, const char* whatUtf8,
                      const std::string& subject) {
  if (!CurrentThreadCancelled())
    ReportFailure(owner, whatUtf8, NetworkFailure(remote.ReadFailure()), subject);
}

bool ReadRest(HttpFile& remote, ThreadSlot& slot, std::string& body, size_t limit) {
  // Room for the body the server announced, so a page is not moved as it grows; an
  // announcement is not trusted beyond a few pages' worth.
  if (int64_t announced = remote.Size(); announced > 0)
    body.reserve(std::min({limit, static_cast<size_t>(announced), kMostReserved}));
  for (;;) {
    size_t at = body.size();
    // Reaching the limit counts as success; the rest of the body is not read.
    if (at >= limit) return true;
    // Grows by up to one chunk and reads into the new tail: a 100 KiB limit reads 64 KiB, then 36
    // KiB.
    body.resize(at + std::min(kReadChunk, limit - at));
    long got;
    {
      BusyStamp stamp(slot);
      got = remote.Read(body.data() + at, body.size() - at);
    }
    if (got < 0 || CurrentThreadCancelled()) return false;
    body.resize(at + got);
    if (got == 0) return true;
  }
}

bool SaveStream(HttpFile& remote, ThreadSlot& slot, std::string_view first,
                const std::string& target, int& writeError) {
  writeError = 0;
  std::string partial;
  File file;
  RunEffect([&] {
    if (!MakeParentFolder(target)) {
      writeError = LastError();
      return;
    }
    partial = PartialPath(target);
    file = File(partial, File::Mode::Write, false);
    if (!file.IsOpen()) writeError = LastError();
  });
  if (!file.IsOpen()) return false;
  bool whole = true;
  // The bytes the caller already read are written first.
  std::string chunk(first);
  for (;;) {
    if (!chunk.empty()) {
      bool written = false;
      RunEffect([&] {
        written = file.Write(chunk) == chunk.size() && file.Flush();
        if (!written) writeError = LastError();
      });
      if (!written) {
        whole = false;
        break;
      }
    }
    chunk.resize(kReadChunk);
    long got;
    {
      BusyStamp stamp(slot);
      got = remote.Read(chunk.data(), chunk.size());
    }
    if (got <= 0) {
      // A failed read leaves writeError at 0, which marks a broken body.
      whole = got == 0 && !CurrentThreadCancelled();
      break;
    }
    chunk.resize(got);
  }
  // A close error is recorded only when nothing failed before it, so an earlier error is kept.
  if (!file.Close() && whole) {
    whole = false;
    writeError = LastError();
  }
  bool renamed = false;
  RunEffect([&] {
    renamed = whole && ReplaceWithPath(partial, target);
    if (whole && !renamed) writeError = LastError();
  });
  // The partial file goes on any failure, so the target never takes a cut-off body.
  if (!renamed) RemoveFile(partial);
  return renamed;
}

bool SaveWhole(std::string_view content, const std::string& target, int& writeError) {
  writeError = 0;
  bool saved = false;
  RunEffect([&] {
    if (!MakeParentFolder(target)) {
      writeError = LastError();
      return;
    }
    std::string partial = PartialPath(target);
    File file(partial, File::Mode::Write, false);
    bool whole = file.IsOpen() && file.Write(content) == content.size() && file.Close();
    saved = whole && ReplaceWithPath(partial, target);
    if (!saved) {
      writeError = LastError();
      RemoveFile(partial);
    }
  });
  return saved;
}

void ReportFailedSave(int writeError, const HttpFile* remote, GrabberWindow* owner, bool page,
                      const std::string& address, const std::string& target) {
  // With neither a write error nor an answer, nothing is reported.
  if (writeError)
    ReportFailure(owner, page ? "网页保存" : "文件保存", WriteFailure(writeError), target);
  else if (remote)
    ReportBrokenRead(*remote, owner, page ? "网页下载" : "文件下载", address);
}

std::vector<RecordedLink> ResolveLinks(const std::vector<FoundLink>& found, std::string base,
                                       MirrorRun& run, std::vector<std::string>* pages,
                                       std::vector<std::string>* resources) {
  // The first <base href> counts for the whole page, as in a browser.
  for (const FoundLink& link : found) {
    if (link.role != LinkRole::Base) continue;
    std::string absolute, fragment;
    if (ResolveAddress(base, link.value, &absolute, &fragment)) base = absolute;
    // Only the first <base href> counts; one that does not resolve leaves base as it was.
    break;
  }
  LinkResolver resolver(base);
  std::vector<RecordedLink> recorded;
  recorded.reserve(found.size());
  enum : uint8_t { kListedAsPage = 1, kListedAsResource = 2 };
  std::vector<uint8_t> listed;  // by target: each goes on a list once
  for (const FoundLink& link : found) {
    if (link.role == LinkRole::Base) {
      // Its target is never translated to a run number.
      recorded.push_back({link.offset, link.length, 0, "", link.context, true});
      continue;
    }
    std::string fragment;
    int target = resolver.Resolve(link.value, &fragment);
    if (target < 0) continue;
    // Resolve numbers distinct targets locally; listed grows with them.
    listed.resize(resolver.targets().size());
    const bool page = link.role == LinkRole::Page;
    std::vector<std::string>* list = page ? pages : resources;
    const uint8_t mark = page ? kListedAsPage : kListedAsResource;
    // The two flag bits let a target appear once on each list, so an address used both as a page
    // link and as a resource goes on both.
    if (list && !(listed[target] & mark)) {
      listed[target] |= mark;
      list->push_back(resolver.targets()[target]);
    }
    recorded.push_back({link.offset, link.length, static_cast<uint32_t>(target),
                        std::move(fragment), link.context, false});
  }
  // One call, and so one lock, numbers every target; the local indices then become run numbers.
  std::vector<uint32_t> numbers = run.NumberAddresses(resolver.targets());
  for (RecordedLink& link : recorded)
    if (!link.base) link.target = numbers[link.target];
  return recorded;
}

bool WantedResource(const CrawlTask& task, const std::string& address) {
  const char* kind = KindOfExtension(ExtensionOf(address), false);
  std::string_view k(kind);
  // Any kind other than the four named ones is governed by wantPage, and only a flag equal to 1
  // wants it.
  int32_t wanted = k == "picture" ? task.wantPicture
                   : k == "music" ? task.wantMusic
                   : k == "flash" ? task.wantFlash
                   : k == "movie" ? task.wantMovie
                                  : task.wantPage;
  return wanted == 1;
}

}  // namespace zanbo::mirror
