#include "crawl/PageCrawler.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "crawl/Address.h"
#include "crawl/BusyStamp.h"
#include "crawl/CrawlState.h"
#include "crawl/DiskName.h"
#include "crawl/FailureReport.h"
#include "crawl/LinkExtraction.h"
#include "crawl/Log.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextExtractor.h"
#include "crawl/TextMatch.h"
#include "mirror/MirrorPage.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/Http.h"
#include "platform/TextFile.h"

namespace zanbo {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A page link may lead to a picture or an archive: only an answer that is text (or says
// nothing of its type) is read as a page. The resource scan saves the others whole.
bool IsPageType(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  type.erase(0, type.find_first_not_of(" \t"));
  type.erase(type.find_last_not_of(" \t") + 1);
  return type.empty() || type.starts_with("text/") || type.find("html") != std::string::npos ||
         type.find("xml") != std::string::npos;
}

const char* const kKindFolders[] = {"text", "picture", "music", "flash", "movie", "css"};

bool Wanted(const CrawlTask& task, int kindIndex) {
  const int32_t switches[] = {task.wantText,  task.wantPicture, task.wantMusic,
                              task.wantFlash, task.wantMovie,   task.wantPage};
  return switches[kindIndex] == 1;
}

// earlierLines: what the page logged before its site had a folder, recorded first.
void MakeFoldersAndRecordHeaders(const CrawlTask& task, const char* address,
                                 const std::string& earlierLines) {
  if (g_classifyByType) {
    EnsureFolder(nullptr, nullptr);
    for (int i = 0; i < 6; ++i)
      if (Wanted(task, i)) EnsureFolder(nullptr, kKindFolders[i]);
    return;
  }
  EnsureFolder(nullptr, nullptr);
  EnsureFolder(g_siteFolder, nullptr);
  if (!earlierLines.empty()) AppendToFile(DownloadRecordPath(), RecordFileText(earlierLines));
  AppendRecordHeaders(address);
  for (int i = 0; i < 6; ++i)
    if (Wanted(task, i)) EnsureFolder(g_siteFolder, kKindFolders[i]);
}

// A page that starts a site (the start page of a crawl, every page of a batch list) names
// the site's folder before its first log line, so that line goes to that site's record file
// and never to the one of the site before. True when it did.
bool EnterSiteOf(const char* address) {
  if (g_curDepth != 0 && g_queueMode != 1) return false;
  int n = StartsWithAny(address, patterns::kSchemesList);
  if (n < 7) return false;
  std::string rest(address + n);
  std::string host = rest.substr(0, rest.find('/'));
  if (host.empty()) return false;
  CopyField(g_siteFolder, kSiteFolderSize, SafeComponent(SiteNameOfHost(host)).c_str());
  return true;
}

class PageFetch {
 public:
  explicit PageFetch(CrawlTask* task) : task_(task) {}
  int Run();

 private:
  bool Fetch(char* page);
  int Abandon() {
    CloseFetch(remote_, true, nullptr);
    return 0;
  }
  bool Save(char* page);
  long ReadChunk(char* into, size_t n) {
    BusyStamp stamp(g_pageThread);
    return stamp.Received(remote_->Read(into, n));
  }
  void Failed(const Failure& failure) {
    ReportFailure(task_->owner, "网页下载", failure, address_);
  }

  CrawlTask* task_;
  char address_[kUrlSize] = {};
  // The lines logged while the site this page starts had no folder yet (a site met for the
  // first time): they go into its record once Save makes the folder.
  std::string unrecorded_;
  std::unique_ptr<HttpFile> remote_;
  bool cut_ = false;  // the page went on past the buffer
};

// Reads the response into the page buffer in 10,240-byte chunks; a page longer than the
// buffer is cut at its size, so the buffer is never overrun. An error
// answer is no page: nothing of it is saved or followed.
bool PageFetch::Fetch(char* page) {
  HttpRequest request;
  request.url = address_;
  request.reload = true;
  NetFailure why = NetFailure::None;
  {
    BusyStamp stamp(g_pageThread);
    remote_ = HttpFile::Open(request, &why);
  }
  if (!remote_) {
    Failed(NetworkFailure(why));
    return false;
  }
  if (remote_->Status() >= 400) {
    Failed(ServerFailure(remote_->Status()));
    return false;
  }
  if (!IsPageType(remote_->ContentType())) {
    AppendLog(task_->owner, Gbk("不是网页，没有保存：") + remote_->ContentType(),
              LogPane::Download);
    return false;
  }
  char chunk[kPageReadChunk + 1];
  size_t length = 0;
  for (;;) {
    if (length == kPageBufferSize) {
      cut_ = ReadChunk(chunk, 1) > 0;
      break;
    }
    long got = ReadChunk(chunk, std::min(kPageReadChunk, kPageBufferSize - length));
    if (got < 0 || CurrentThreadCancelled()) {
      Failed(NetworkFailure(remote_->ReadFailure()));
      return false;
    }
    if (got == 0) break;
    std::memcpy(page + length, chunk, got);
    length += got;
  }
  page[length] = '\0';
  if (length == 0) {
    AppendLog(task_->owner, Gbk("网页下载没有完成！\r\n"), LogPane::Download);
    CountFailure(FailureKind::Other);
    return false;
  }
  return true;
}

bool PageFetch::Save(char* page) {
  std::string pageName;
  SplitResult split = SplitPageAddress(address_, &pageName);
  if (split == SplitResult::Unusable) return false;
  QueuePageLinks(task_, address_);
  int n = StartsWithAny(address_, patterns::kSchemesList);
  const std::string fetching = Gbk("正在下载：") + (address_ + (n > 0 ? n : 0));
  AppendLog(task_->owner, fetching, LogPane::Download);
  if (!unrecorded_.empty()) unrecorded_ += fetching + "\n";
  CopyField(g_siteFolder, kSiteFolderSize, SafeComponent(g_siteName).c_str());
  MakeFoldersAndRecordHeaders(*task_, address_, unrecorded_);

  std::string name = PageFileName(pageName);
  std::string relative = g_classifyByType ? TypeTopFolder() + "/" + name
                                          : SiteTopFolder() + "/" + g_siteFolder + "/" + name;
  if (task_->wantPage != 1) return true;
  std::string fullPath = CollisionFreePath(g_saveRoot + "/" + relative);
  if (!*page) return false;  // nothing to write: the writer fails, the disk is not to blame
  // The page as fetched, only its resource links changed: no line end is rewritten.
  File file(fullPath, File::Mode::Write, false);
  bool saved = file.IsOpen() && WritePageLocalised(page, &file, false) != 0 && file.Flush();
  int error = errno;  // of the step that failed, before closing can change it
  if (file.IsOpen() && !file.Close() && saved) {
    saved = false;
    error = errno;
  }
  // A page cut by the disk never stays under its name, nor is it reported as saved.
  if (!saved) {
    RemoveFile(fullPath);
    ReportFailure(task_->owner, "网页保存", WriteFailure(error), fullPath);
    return false;
  }
  ++g_pagesFetched;
  ++g_filesSaved;
  AppendLog(task_->owner, Gbk("保存到：") + fullPath, LogPane::Save);
  if (cut_)
    Failed(OtherFailure("网页超过 64 MB，只保存了前 64 MB"));
  else
    AppendLog(task_->owner, Gbk("网页下载完成！"), LogPane::Download);
  return true;
}

int PageFetch::Run() {
  if (!task_) return 0;
  CopyField(address_, kUrlSize, task_->url);
  if (!*address_ || !task_->owner) return 0;
  BufferRef page = PageBuffer();
  if (!page) return 0;
  RunEffect([&] {
    const std::string start = Gbk("\r\n开始：") + address_ + Gbk("\r\n连接中……\r\n");
    const bool startsSite = EnterSiteOf(address_);
    const std::string record = DownloadRecordPath();
    if (startsSite && !PathExists(record.substr(0, record.rfind('/')))) unrecorded_ = start + "\n";
    AppendLog(task_->owner, start, LogPane::Download);
  });
  if (!Fetch(page->data())) return Abandon();

  // From here on the page changes the job's shared state: all of it, or nothing once the
  // thread has been terminated.
  int result = 0;
  RunEffect([&] {
    g_pageContentType = remote_->ContentType();
    g_pageTextPath.clear();
    if (!Save(page->data())) {
      Abandon();
      return;
    }
    CloseFetch(remote_, false, nullptr);
    g_evTextGo.Set();
    g_evScanGo.Set();
    if (task_->wantText == 1) {
      ThreadHandle text =
          g_textThread.hThread.Start([task = task_] { return TextExtractThread(task); });
      if (!text) return;
    }
    ThreadHandle scan =
        g_scanThread.hThread.Start([task = task_] { return ResourceScanThread(task); });
    result = scan ? 1 : 0;
  });
  return result;
}

}  // namespace

std::string PageFileName(std::string name) {
  ReplaceAll(name, ".aspx", ".htm");
  ReplaceAll(name, ".asp", ".htm");
  ReplaceAll(name, ".php", ".htm");
  ReplaceAll(name, ".jsp", ".htm");
  if (name.size() < 2 || name.find('.', 1) == std::string::npos) return Gbk("网页.htm");
  size_t query = name.find('?', 1);
  if (query != std::string::npos) name.erase(query);
  return FitFileName(DiskNameFromAddressPart(name), 0, kCollisionSuffixRoom);
}

int PageThread(CrawlTask* task) {
  if (g_mirrorLayout) return mirror::MirrorPageThread(task);
  return PageFetch(task).Run();
}

}  // namespace zanbo
