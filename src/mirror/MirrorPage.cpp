#include "mirror/MirrorPage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crawl/Address.h"
#include "crawl/BusyStamp.h"
#include "crawl/CrawlState.h"
#include "crawl/Log.h"
#include "crawl/ResourceDownloader.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextExtractor.h"
#include "mirror/MirrorAddress.h"
#include "mirror/MirrorDownload.h"
#include "mirror/MirrorPath.h"
#include "mirror/MirrorSave.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/Http.h"

namespace zanbo::mirror {
namespace {

// Pages are read whole; a page beyond this is saved cut there.
constexpr size_t kMaxPage = 64 * 1024 * 1024;
constexpr size_t kFirstRead = 64 * 1024;

// One page of a mirror run, on the job's page thread or on a resource slot's thread: fetched
// once per run, saved whole with its link positions recorded, its resources and the pages
// it links to queued for the slots.
class MirrorPageJob {
 public:
  // jobPage: the job's own page, on the page thread; it names the records' host folder and
  // hands its text to the text extractor. Others save their text themselves.
  MirrorPageJob(const CrawlTask& task, std::string address, int depth, ThreadSlot& slot,
                bool jobPage)
      : task_(task), address_(std::move(address)), depth_(depth), slot_(slot), jobPage_(jobPage) {}
  int Run();

 private:
  int SaveOther(HttpFile& remote, const std::string& first);
  bool SavePage(const std::string& page);
  int SaveText(const std::string& page);
  bool FollowsLinks() const {
    return g_queueMode != 1 && (depth_ < g_depthLimit || g_depthLimit > 9);
  }

  const CrawlTask& task_;
  std::shared_ptr<MirrorRun> run_ = CurrentMirrorRun();
  const std::string address_;  // as it was given
  const int depth_;
  ThreadSlot& slot_;
  const bool jobPage_;
  std::string canonical_;     // as the run keys it
  std::string finalAddress_;  // after redirects
  std::string contentType_;   // of the answer, for the text's charset
};

int MirrorPageJob::Run() {
  if (address_.empty() || !task_.owner || !run_) return 0;
  canonical_ = CanonicalAddress(address_);
  AddressParts parts;
  if (!SplitAddress(canonical_, &parts)) return 0;
  if (jobPage_) {
    // The records of the job go to its host's folder from its first line on.
    RunEffect([&] {
      CopyField(g_siteFolder, kSiteFolderSize, HostFolder(parts.authority).c_str());
      MakeFolderTree(g_saveRoot + "/" + g_siteFolder);
    });
  }
  AppendLog(task_.owner, Gbk("\r\n开始：") + address_ + Gbk("\r\n连接中……\r\n"), LogPane::Download);
  // Reached under another spelling, as a redirect or as a resource: once per run.
  if (!run_->ClaimFetch(canonical_)) {
    AppendLog(task_.owner, AlreadyFetchedLine() + address_, LogPane::Download);
    return 0;
  }

  HttpRequest request;
  request.url = canonical_;
  request.reload = true;
  std::unique_ptr<HttpFile> remote = OpenAnswer(request, slot_, task_.owner, "网页下载", address_);
  if (!remote) return 0;
  std::string body;
  if (!ReadRest(*remote, slot_, body, kFirstRead)) {
    ReportBrokenRead(*remote, task_.owner, "网页下载", address_);
    return 0;
  }
  if (body.empty()) {
    AppendLog(task_.owner, Gbk("网页下载没有完成！\r\n"), LogPane::Download);
    return 0;
  }
  if (!IsHtmlAnswer(remote->ContentType(), body)) return SaveOther(*remote, body);
  if (!ReadRest(*remote, slot_, body, kMaxPage)) {
    ReportBrokenRead(*remote, task_.owner, "网页下载", address_);
    return 0;
  }
  // Its links are relative to where the answer came from.
  finalAddress_ = CanonicalAddress(remote->FinalUrl());
  if (finalAddress_.empty()) finalAddress_ = canonical_;
  contentType_ = remote->ContentType();
  remote.reset();

  bool saved = false;
  RunEffect([&] { saved = SavePage(body); });
  if (!saved || !StartMirrorDispatch()) return 0;
  return task_.wantText == 1 ? SaveText(body) : 1;
}

// A page link that leads to a picture, an archive or a text: saved as it comes, unread.
int MirrorPageJob::SaveOther(HttpFile& remote, const std::string& first) {
  int n = StartsWithAny(address_.c_str(), patterns::kSchemesList);
  AppendLog(task_.owner, Gbk("正在下载：") + address_.substr(n > 0 ? n : 0), LogPane::Download);
  std::string target = run_->AssignPath(canonical_, false);
  if (target.empty()) return 0;
  int writeError = 0;
  if (!SaveStream(remote, slot_, first, target, writeError)) {
    ReportFailedSave(writeError, &remote, task_.owner, false, address_, target);
    return 0;
  }
  bool counted = RunEffect([&] {
    run_->MarkSaved(canonical_);
    ++g_filesSaved;
  });
  if (counted) AppendLog(task_.owner, Gbk("保存到：") + target, LogPane::Save);
  return 1;
}

bool MirrorPageJob::SavePage(const std::string& page) {
  if (jobPage_) {
    std::string pageName;
    if (SplitPageAddress(address_.c_str(), &pageName) == SplitResult::Unusable) return false;
  }
  std::vector<std::string> pageLinks, found, resources;
  SavedDocument document{"", true,
                         ResolveLinks(FindHtmlLinks(page), finalAddress_, *run_, &pageLinks, &found)};
  for (std::string& resource : found)
    if (WantedResource(task_, resource)) resources.push_back(std::move(resource));
  run_->QueueResources(resources);
  // Pages of the site, each once: the other layouts' substring test would also drop links to the
  // folders above a page, which the mirror wants.
  if (FollowsLinks()) {
    std::erase_if(pageLinks, [this](const std::string& link) {
      return link == canonical_ || link == finalAddress_ || link.size() >= kUrlSize - 1 ||
             !std::strstr(link.c_str(), g_siteName);
    });
    run_->QueuePages(pageLinks, depth_ + 1);
  }
  int n = StartsWithAny(address_.c_str(), patterns::kSchemesList);
  AppendLog(task_.owner, Gbk("正在下载：") + address_.substr(n > 0 ? n : 0), LogPane::Download);

  if (jobPage_) AppendRecordHeaders(address_.c_str());
  if (task_.wantPage != 1) return true;
  document.path = run_->AssignPath(canonical_, true);
  if (document.path.empty()) return false;
  int writeError = 0;
  if (!SaveWhole(page, document.path, writeError)) {
    ReportFailedSave(writeError, nullptr, task_.owner, true, address_, document.path);
    return false;
  }
  run_->MarkSaved(canonical_);
  run_->AddRedirect(finalAddress_, canonical_);
  std::string path = document.path;
  run_->AddDocument(std::move(document));
  ++g_pagesFetched;
  ++g_filesSaved;
  AppendLog(task_.owner, Gbk("保存到：") + path, LogPane::Save);
  AppendLog(task_.owner, Gbk("网页下载完成！"), LogPane::Download);
  return true;
}

// The job's page goes to the text extractor through the page buffer, as in the other
// layouts; a page in a slot writes its own text. Either way the text's name comes from the
// page's, not from the order in which pages end.
int MirrorPageJob::SaveText(const std::string& page) {
  std::string path = run_->TextPathOf(canonical_);
  if (!jobPage_)
    return SavePageText(page.c_str(), address_.c_str(), task_.owner, contentType_, path);
  BufferRef buffer = PageBuffer();
  if (!buffer) return 0;
  int result = 0;
  RunEffect([&] {
    size_t length = std::min(page.size(), kPageReadLimit);
    std::memcpy(buffer->data(), page.data(), length);
    buffer->data()[length] = '\0';
    g_pageContentType = contentType_;
    g_pageTextPath = path;
    g_evTextGo.Set();
    ThreadHandle text =
        g_textThread.hThread.Start([task = &g_task] { return TextExtractThread(task); });
    result = text ? 1 : 0;
  });
  return result;
}

}  // namespace

const std::string& AlreadyFetchedLine() {
  static const std::string text = Gbk("已经下载过：");
  return text;
}

int MirrorPageThread(CrawlTask* task) {
  if (!task || !*task->url || !PageBuffer()) return 0;
  return MirrorPageJob(*task, task->url, g_curDepth, g_pageThread, true).Run();
}

int MirrorPageInSlot(std::unique_ptr<ResourceItem> item, ThreadSlot& slot) {
  return MirrorPageJob(g_task, item->url, item->mirrorPageDepth, slot, false).Run();
}

}  // namespace zanbo::mirror
