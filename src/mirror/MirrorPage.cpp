#include "mirror/MirrorPage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crawl/Address.h"
#include "crawl/BusyStamp.h"
#include "crawl/CrawlState.h"
#include "crawl/LinkExtraction.h"
#include "crawl/Log.h"
#include "crawl/ResourceDownloader.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextExtractor.h"
#include "mirror/MirrorAddress.h"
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

// Hands the page's resources to the downloaders, at most g_threadCount at once.
int DispatchPageResources(const std::vector<std::string>& addresses, GrabberWindow* owner) {
  for (const std::string& address : addresses) {
    auto item = std::make_unique<ResourceItem>();
    CopyField(item->url, kUrlSize, address.c_str());
    item->owner = owner;
    if (!DispatchToSlot(std::move(item), false)) return 0;
  }
  return 1;
}

class MirrorPageJob {
 public:
  explicit MirrorPageJob(CrawlTask* task) : task_(task) {}
  int Run();

 private:
  int SaveOther(HttpFile& remote, const std::string& first);
  bool SavePage(const std::string& page);
  int StartFollowOn(const std::string& page);

  CrawlTask* task_;
  std::shared_ptr<MirrorRun> run_ = CurrentMirrorRun();
  std::string address_;    // as the job was given it
  std::string canonical_;  // as the run keys it
  std::string finalAddress_;  // after redirects
  std::vector<std::string> resources_;
};

int MirrorPageJob::Run() {
  if (!task_ || !*task_->url || !task_->owner || !run_) return 0;
  address_ = task_->url;
  BufferRef buffer = PageBuffer();
  if (!buffer) return 0;
  canonical_ = CanonicalAddress(address_);
  AddressParts parts;
  if (!SplitAddress(canonical_, &parts)) return 0;
  // The records of the job go to its host's folder from its first line on.
  RunEffect([&] {
    CopyField(g_siteFolder, kSiteFolderSize, HostFolder(parts.authority).c_str());
    MakeFolderTree(g_saveRoot + "/" + g_siteFolder);
  });
  AppendLog(task_->owner, Gbk("\r\n开始：") + address_ + Gbk("\r\n连接中……\r\n"),
            LogPane::Download);
  // Reached under another spelling, as a redirect or as a resource: once per run.
  if (!run_->ClaimFetch(canonical_)) {
    AppendLog(task_->owner, AlreadyFetchedLine() + address_, LogPane::Download);
    return 0;
  }

  HttpRequest request;
  request.url = canonical_;
  request.reload = true;
  std::unique_ptr<HttpFile> remote;
  {
    BusyStamp stamp(g_pageThread);
    remote = HttpFile::Open(request);
  }
  if (!remote || CurrentThreadCancelled()) return 0;
  std::string body;
  if (!ReadRest(*remote, g_pageThread, body, kFirstRead)) return 0;
  if (body.empty()) {
    AppendLog(task_->owner, Gbk("网页下载没有完成！\r\n"), LogPane::Download);
    return 0;
  }
  if (!IsHtmlAnswer(remote->ContentType(), body)) return SaveOther(*remote, body);
  if (!ReadRest(*remote, g_pageThread, body, kMaxPage)) return 0;
  // Its links are relative to where the answer came from.
  finalAddress_ = CanonicalAddress(remote->FinalUrl());
  if (finalAddress_.empty()) finalAddress_ = canonical_;
  remote.reset();

  int result = 0;
  RunEffect([&] {
    if (SavePage(body)) result = StartFollowOn(body);
  });
  return result;
}

// A page link that leads to a picture, an archive or a text: saved as it comes, unread.
int MirrorPageJob::SaveOther(HttpFile& remote, const std::string& first) {
  int n = StartsWithAny(address_.c_str(), patterns::kSchemesList);
  AppendLog(task_->owner, Gbk("正在下载：") + address_.substr(n > 0 ? n : 0), LogPane::Download);
  std::string target = run_->AssignPath(canonical_, false);
  if (target.empty() || !SaveStream(remote, g_pageThread, first, target)) return 0;
  bool counted = RunEffect([&] {
    run_->MarkSaved(canonical_);
    ++g_filesSaved;
  });
  if (counted) AppendLog(task_->owner, Gbk("保存到：") + target, LogPane::Save);
  return 1;
}

bool MirrorPageJob::SavePage(const std::string& page) {
  std::string pageName;
  if (SplitPageAddress(address_.c_str(), &pageName) == SplitResult::Unusable) return false;

  std::vector<std::string> pageLinks;
  std::vector<std::string> found;
  SavedDocument document{"", true,
                         ResolveLinks(FindHtmlLinks(page), finalAddress_, &pageLinks, &found)};
  for (std::string& resource : found)
    if (WantedResource(*task_, resource)) resources_.push_back(std::move(resource));
  // The page itself is not queued again; the Parts' substring test would also drop links
  // to the folders above it, which the mirror wants.
  std::erase_if(pageLinks, [this](const std::string& link) {
    return link == canonical_ || link == finalAddress_ || run_->Fetched(link);
  });
  QueueAbsolutePageLinks(pageLinks, "");
  int n = StartsWithAny(address_.c_str(), patterns::kSchemesList);
  AppendLog(task_->owner, Gbk("正在下载：") + address_.substr(n > 0 ? n : 0), LogPane::Download);

  AppendRecordHeaders(address_.c_str());
  if (task_->wantText == 1) MakeFolderTree(TextFolderPath());
  if (task_->wantPage != 1) return true;
  document.path = run_->AssignPath(canonical_, true);
  if (document.path.empty() || !SaveWhole(page, document.path)) return false;
  run_->MarkSaved(canonical_);
  run_->AddRedirect(finalAddress_, canonical_);
  run_->AddDocument(std::move(document));
  ++g_pagesFetched;
  ++g_filesSaved;
  AppendLog(task_->owner, Gbk("保存到：") + run_->AssignPath(canonical_, true), LogPane::Save);
  AppendLog(task_->owner, Gbk("网页下载完成！"), LogPane::Download);
  return true;
}

// The text extractor reads the page buffer; the resources go to the slots from the scan
// thread's record, so the job ends only when they are done.
int MirrorPageJob::StartFollowOn(const std::string& page) {
  BufferRef buffer = PageBuffer();
  if (!buffer) return 0;
  size_t length = std::min(page.size(), kPageReadLimit);
  std::memcpy(buffer->data(), page.data(), length);
  buffer->data()[length] = '\0';
  if (task_->wantText == 1) {
    g_evTextGo.Set();
    ThreadHandle text = ThreadHandle::Start([task = task_] { return TextExtractThread(task); });
    g_textThread.hThread.Set(text);
    if (!text) return 0;
  }
  GrabberWindow* owner = task_->owner;
  ThreadHandle scan = ThreadHandle::Start(
      [resources = std::move(resources_), owner] { return DispatchPageResources(resources, owner); });
  g_scanThread.hThread.Set(scan);
  return scan ? 1 : 0;
}

}  // namespace

const std::string& AlreadyFetchedLine() {
  static const std::string text = Gbk("已经下载过：");
  return text;
}

int MirrorPageThread(CrawlTask* task) { return MirrorPageJob(task).Run(); }

}  // namespace zanbo::mirror
