/*
 * Runs the mirror's resource downloads on resource slot threads and the dispatcher thread that
 * feeds queued addresses to the slots. MirrorDownload sends items with a page depth to
 * MirrorPageInSlot; for any other item it claims the address from the run so it is fetched once,
 * reads a first part, tells a stylesheet or a page from other answers, takes a path from the run
 * and saves. A stylesheet is read whole, its links resolved against its own final address and
 * recorded as a document, and the wanted resources it names are queued before the dispatcher is
 * started. Changes to the run and to the shared counters are made inside RunEffect.
 */
#include "mirror/MirrorDownload.h"

#include <cstring>

#include "crawl/BusyStamp.h"
#include "crawl/CrawlState.h"
#include "crawl/Log.h"
#include "crawl/ResourceDownloader.h"
#include "crawl/TextMatch.h"
#include "mirror/MirrorAddress.h"
#include "mirror/MirrorPage.h"
#include "mirror/MirrorSave.h"
#include "platform/Gbk.h"
#include "platform/Http.h"

namespace zanbo::mirror {
namespace {

// A stylesheet is read whole to find its links; no real one comes near this.
constexpr size_t kMaxStylesheet = 16 * 1024 * 1024;
// The part read before the answer's kind is known; for anything but a stylesheet, SaveStream
// writes this part and then the rest.
constexpr size_t kFirstRead = 64 * 1024;

std::string FileNameOf(const std::string& address) {
  AddressParts parts;
  if (!SplitAddress(address, &parts)) return address;
  return parts.path.substr(parts.path.rfind('/') + 1);
}

// "a.tar.gz" gives "gz"; a name with no dot, or whose only dot is its first byte such as
// ".htaccess", gives none.
std::string ExtensionOfName(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
}

// When a slot refuses an item, the thread gives up its dispatcher claim before returning, so a
// later StartMirrorDispatch can claim it and start again.
int DispatchThread(std::shared_ptr<MirrorRun> run) {
  std::string address;
  for (int depth = -1; run->NextQueued(&address, &depth);) {
    auto item = std::make_unique<ResourceItem>();
    CopyField(item->url, kUrlSize, address.c_str());
    item->owner = g_task.owner;
    item->mirrorPageDepth = depth;
    if (!DispatchToSlot(std::move(item), false)) {
      run->ReleaseDispatcher();
      return 0;
    }
  }
  return 1;
}

}  // namespace

// Claiming and starting happen in one RunEffect; when another dispatcher holds the claim nothing
// starts and the result is still true.
bool StartMirrorDispatch() {
  std::shared_ptr<MirrorRun> run = CurrentMirrorRun();
  if (!run) return true;
  bool started = true;
  RunEffect([&] {
    if (!run->ClaimDispatcher()) return;
    started = static_cast<bool>(
        g_cssImageThread.hThread.Start([run] { return DispatchThread(run); }));
    if (!started) run->ReleaseDispatcher();
  });
  return started;
}

// ClearStamp resets the slot's busy stamp on every return, page items included.
int MirrorDownload(std::unique_ptr<ResourceItem> item, ThreadSlot& slot) {
  struct ClearStamp {
    ThreadSlot& slot;
    ~ClearStamp() {
      RunEffect([this] { slot.busySince = 0; });
    }
  } clearStamp{slot};
  if (item->mirrorPageDepth >= 0) return MirrorPageInSlot(std::move(item), slot);
  std::shared_ptr<MirrorRun> run = CurrentMirrorRun();
  const std::string address = item->url;
  if (!run || address.empty()) return 0;
  // An address another slot or page already claimed counts as handled.
  if (!run->ClaimFetch(address)) return 1;

  const std::string fileName = FileNameOf(address);
  const std::string ext = ExtensionOfName(fileName);
  const char* kind = KindOfExtension(ext, false);
  GrabberWindow* owner = item->owner;
  AppendLog(owner, Gbk("正在下载：") + fileName, LogPane::Download);

  HttpRequest request;
  request.url = address;
  std::unique_ptr<HttpFile> remote = OpenAnswer(request, slot, owner, "文件下载", address);
  if (!remote) return 0;
  if (OutsideSizeBounds(ext, kind, remote->Size(), owner)) return 1;

  std::string body;
  if (!ReadRest(*remote, slot, body, kFirstRead)) {
    ReportBrokenRead(*remote, owner, "文件下载", address);
    return 0;
  }
  // Nothing arrived, or an error page stands in for the resource.
  if (body.empty() || StartsWithAny(body.c_str(), "<html>\3<!") > 0) return 0;

  // The stylesheet test comes first; the page flag only decides which kind of path the run
  // assigns.
  const bool stylesheet = IsStylesheetAnswer(remote->ContentType(), address);
  const bool html = !stylesheet && IsHtmlAnswer(remote->ContentType(), body);
  const std::string target = run->AssignPath(address, html);
  if (target.empty()) return 0;
  bool saved;
  int writeError = 0;
  std::vector<std::string> resources;
  // Stylesheet documents are built with false in the place where pages pass true.
  SavedDocument document{target, false, {}};
  if (stylesheet) {
    if (!ReadRest(*remote, slot, body, kMaxStylesheet)) {
      ReportBrokenRead(*remote, owner, "文件下载", address);
      return 0;
    }
    saved = SaveWhole(body, target, writeError);
    if (saved) {
      std::vector<std::string> found;
      // A stylesheet's links are its own: resolved against its address, not the page's.
      std::string base = CanonicalAddress(remote->FinalUrl());
      // No page list is asked for: a stylesheet's links queue resources only, never pages.
      document.links =
          ResolveLinks(FindStylesheetLinks(body), base.empty() ? address : base, *run, nullptr, &found);
      for (std::string& resource : found)
        if (WantedResource(g_task, resource)) resources.push_back(std::move(resource));
    }
  } else {
    saved = SaveStream(*remote, slot, body, target, writeError);
  }
  if (!saved) {
    ReportFailedSave(writeError, remote.get(), owner, false, address, target);
    return 0;
  }
  // The document is added only for a stylesheet, so that its links are rewritten at the end of the
  // run.
  RunEffect([&] {
    run->MarkSaved(address);
    if (stylesheet) {
      run->AddDocument(std::move(document));
      run->QueueResources(resources);
    }
    ++g_filesSaved;
  });
  AppendLog(owner, Gbk("保存到：") + target, LogPane::Save);
  // The dispatcher starts after the resources are queued so it finds them; if it cannot start, 0
  // is returned although the file is saved.
  if (stylesheet && !StartMirrorDispatch()) return 0;
  return 1;
}

}  // namespace zanbo::mirror
