#include "crawl/ResourceDownloader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "crawl/Address.h"
#include "crawl/BusyStamp.h"
#include "crawl/CrawlState.h"
#include "crawl/DiskName.h"
#include "crawl/FailureReport.h"
#include "crawl/Log.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextMatch.h"
#include "mirror/MirrorDownload.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/Http.h"
#include "platform/TextFile.h"

namespace zanbo {
namespace {

constexpr int64_t kKb = 1024;
constexpr int64_t kMb = 1024 * 1024;
// Stylesheets and scripts are localised in memory up to this size; the rest of a larger
// one is written as it comes.
constexpr size_t kMaxLocalisedText = 16 * kMb;

std::mutex g_slotClaimLock;
// Saved with their links made local. Archives and programs are saved as they come.
const PatternList kStylesheetLike("css\3js");

bool BoundActive(int32_t bound) { return bound >= 1 && bound <= 999; }

bool IsExactly(const std::string& ext, const PatternList& list) {
  return StartsWithAny(ext.c_str(), list) == -1;
}

}  // namespace

const char* KindOfExtension(const std::string& ext, bool fromStylesheet) {
  if (IsExactly(ext, patterns::kMusicBareList)) return "music";
  if (IsExactly(ext, patterns::kFlashBareList)) return "flash";
  if (IsExactly(ext, patterns::kVideoBareList)) return "movie";
  if (!fromStylesheet && IsExactly(ext, patterns::kPicturesBareList)) return "picture";
  return "css";
}

namespace {

std::string PictureHeaders(const char* address) {
  return std::string(
             "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
             "application/x-shockwave-flash, application/vnd.ms-powerpoint, "
             "application/msword, */*\r\n"
             "Referer: ") +
         address +
         "\r\n"
         "Accept-Language: zh-cn\r\n"
         "Accept-Encoding: gzip, deflate\r\n"
         "User-Agent: Mozilla/4.0\r\n"
         "Connection: Keep-Alive\r\n";
}

}  // namespace

bool OutsideSizeBounds(const std::string& ext, const char* kind, int64_t length,
                       GrabberWindow* owner) {
  if (length < 1) return false;
  auto outside = [length](int32_t maxBound, int32_t minBound, int64_t unit) {
    return (BoundActive(maxBound) && length > maxBound * unit) ||
           (BoundActive(minBound) && length < minBound * unit);
  };
  if (!std::strcmp(kind, "music")) return outside(g_musicMaxMb, g_musicMinMb, kMb);
  if (!std::strcmp(kind, "flash") || !std::strcmp(kind, "movie"))
    return outside(g_movieMaxMb, g_movieMinMb, kMb);
  if (IsExactly(ext, patterns::kPicturesBareList)) {
    char line[128];
    if (BoundActive(g_picMaxKb) && length > g_picMaxKb * kKb) {
      std::snprintf(line, sizeof line, "%s%d k%s", Gbk("图片大小超过：").c_str(), g_picMaxKb,
                    Gbk("，被过滤").c_str());
      AppendLog(owner, line, LogPane::Download);
      return true;
    }
    if (BoundActive(g_picMinKb) && length < g_picMinKb * kKb) {
      std::snprintf(line, sizeof line, "%s%d k%s", Gbk("图片大小低于：").c_str(), g_picMinKb,
                    Gbk("，被过滤").c_str());
      AppendLog(owner, line, LogPane::Download);
      return true;
    }
  }
  return false;
}

namespace {

// Hands each picture that the page's stylesheets name to a downloader once: one dispatcher
// at a time works through the entries not yet handed out, and a stylesheet saved meanwhile
// only adds entries. The order in which stylesheets finish then changes nothing.
class CssImageDispatch {
 public:
  void Reset() {
    std::lock_guard lock(mutex_);
    handedOut_ = 0;
    running_ = false;
    ++page_;
  }

  // True when the caller is to start the dispatcher: there are new entries and none runs.
  bool Claim(uint32_t* page) {
    std::lock_guard lock(mutex_);
    if (running_ || EntryCountLocked() <= handedOut_) return false;
    running_ = true;
    *page = page_;
    return true;
  }

  // The next entry of the dispatcher of that page and its number; false when it is to end.
  bool Next(uint32_t page, std::string* entry, int* number) {
    std::lock_guard lock(mutex_);
    if (page != page_) return false;
    std::string list = g_cssImageList.Snapshot();
    size_t at = 0;
    for (size_t i = 0; i < handedOut_ && at != std::string::npos; ++i) {
      at = list.find(ETX, at);
      if (at != std::string::npos) ++at;
    }
    size_t end = at == std::string::npos ? at : list.find(ETX, at);
    if (end == std::string::npos) {
      running_ = false;
      return false;
    }
    *entry = list.substr(at, end - at);
    *number = static_cast<int>(++handedOut_);
    return true;
  }

  void Release(uint32_t page) {
    std::lock_guard lock(mutex_);
    if (page == page_) running_ = false;
  }

 private:
  size_t EntryCountLocked() const {
    std::string list = g_cssImageList.Snapshot();
    return static_cast<size_t>(std::count(list.begin(), list.end(), ETX));
  }

  std::mutex mutex_;
  size_t handedOut_ = 0;
  bool running_ = false;
  uint32_t page_ = 0;
};
CssImageDispatch g_cssImageDispatch;

// One download in one slot; every exit clears the slot's stamp. The body goes to a partial
// file that takes the final name only once it is complete.
class Download {
 public:
  Download(std::unique_ptr<ResourceItem> item, ThreadSlot& slot, BufferRef buffer)
      : item_(std::move(item)), slot_(slot), buffer_(std::move(buffer)) {}
  ~Download() {
    if (!partial_.empty()) RemoveFile(partial_);
    RunEffect([this] { slot_.busySince = 0; });
  }

  int Run();

 private:
  bool SplitAddress();
  long ReadChunk(char* into, size_t n);
  int SaveStylesheet(File& file, long firstRead);
  int SaveBinary(File& file, long firstRead);
  bool StartCssImageDispatch();
  void SaveRepeats(const char* kind);
  int Fail(File* file = nullptr) {
    CloseFetch(remote_, false, file);
    return 0;
  }
  // Nothing is left under the final name and the download counts as failed, with its
  // reason (after a terminate the watchdog has counted it).
  int Failed(const Failure& failure, File* file = nullptr) {
    ReportFailure(item_->owner, "文件下载", failure, item_->url);
    return Fail(file);
  }
  int ReadBroken(File* file = nullptr) {
    return Failed(NetworkFailure(remote_->ReadFailure()), file);
  }
  int WriteBroken(int error, File* file = nullptr) {
    ReportFailure(item_->owner, "文件保存", WriteFailure(error), target_);
    return Fail(file);
  }

  std::unique_ptr<ResourceItem> item_;
  ThreadSlot& slot_;
  BufferRef buffer_;
  std::unique_ptr<HttpFile> remote_;
  std::string fileName_, ext_, target_, partial_;
};

bool Download::SplitAddress() {
  const char* address = item_->url;
  int n = StartsWithAny(address, patterns::kSchemesList);
  long length = static_cast<long>(std::strlen(address));
  if (n < 7 || n >= length - 1) return false;
  std::string rest(address + n);
  size_t slash = rest.rfind('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 >= rest.size()) return false;
  fileName_ = rest.substr(slash + 1);
  size_t dot = fileName_.rfind('.');
  if (dot != std::string::npos && dot > 0 && dot + 1 < fileName_.size())
    ext_ = fileName_.substr(dot + 1);
  return true;
}

long Download::ReadChunk(char* into, size_t n) {
  BusyStamp stamp(slot_);
  return stamp.Received(remote_->Read(into, n));
}

int Download::Run() {
  if (!SplitAddress()) return 0;
  // A stylesheet picture is handed out once by its dispatcher; it is saved beside the
  // stylesheet even when the page links the same address.
  bool duplicate = false;
  if (!item_->fromStylesheet) {
    std::string entry = ETX + std::string(item_->url) + ETX;
    RunEffect(
        [&] { duplicate = g_downloadedList.AppendIfAbsent(entry) == EtxList::Append::Present; });
  }
  if (duplicate) return 1;

  const char* kind = KindOfExtension(ext_, item_->fromStylesheet);
  target_ = ResourcePath(kind, item_->seq, DiskNameFromAddressPart(fileName_));
  GrabberWindow* owner = item_->owner;
  AppendLog(owner, Gbk("正在下载：") + fileName_, LogPane::Download);

  HttpRequest request;
  request.url = item_->url;
  bool https = StartsWithAny(item_->url, "https://") > 0;
  if (!https && IsExactly(ext_, patterns::kPicturesBareList))
    request.headerText = PictureHeaders(item_->url);
  NetFailure why = NetFailure::None;
  {
    BusyStamp stamp(slot_);
    remote_ = HttpFile::Open(request, &why);
  }
  if (CurrentThreadCancelled()) return 0;
  if (!remote_) return Failed(NetworkFailure(why));
  if (remote_->Status() >= 400) return Failed(ServerFailure(remote_->Status()));
  if (OutsideSizeBounds(ext_, kind, remote_->Size(), owner)) {
    CloseFetch(remote_, false, nullptr);
    return 1;
  }

  // The read waits for a full buffer, so the HTML test below sees the body's beginning
  // however the network split it. The buffer is not cleared first: only the bytes read are
  // looked at, and clearing all of it would touch memory that a small picture never needs.
  char* buffer = buffer_->data();
  long got = ReadChunk(buffer, kSlotBufferSize);
  if (got < 0) return ReadBroken();
  // Empty means nothing arrived: a QuickTime file legitimately begins with zero bytes.
  if (got == 0) return Fail();
  buffer[got] = '\0';
  if (StartsWithAny(buffer, "<html>\3<!") > 0) return Fail();

  // A halted run starts no file: the save folder takes none. Counted, the halt said why.
  if (RunHalted()) return WriteBroken(0);
  File file;
  int error = 0;
  RunEffect([&] {
    partial_ = PartialPath(target_);
    file = File(partial_, File::Mode::Write, false);
    error = errno;
  });
  if (CurrentThreadCancelled()) return Fail();
  if (!file.IsOpen()) return WriteBroken(error);
  bool stylesheet = IsExactly(ext_, kStylesheetLike);
  int result = stylesheet ? SaveStylesheet(file, got) : SaveBinary(file, got);
  if (!result) return 0;
  if (!file.Close()) return WriteBroken(errno);
  bool saved = false;
  RunEffect([&] {
    saved = ReplaceWithPath(partial_, target_);
    error = errno;
    if (saved) {
      partial_.clear();
      ++g_filesSaved;
    }
  });
  if (CurrentThreadCancelled()) return Fail();
  if (!saved) return WriteBroken(error);
  AppendLog(owner, Gbk("保存到：") + target_, LogPane::Save);
  SaveRepeats(kind);
  if (stylesheet && !StartCssImageDispatch()) return Fail();
  CloseFetch(remote_, false, nullptr);
  return 1;
}

// Stylesheets and scripts are read whole and written with their links made local; bytes
// after a zero byte are kept unchanged.
int Download::SaveStylesheet(File& file, long firstRead) {
  std::string text(buffer_->data(), firstRead);
  char* buffer = buffer_->data();
  long got = 0;
  while (text.size() < kMaxLocalisedText && (got = ReadChunk(buffer, kSlotBufferSize)) > 0)
    text.append(buffer, got);
  if (got < 0) return ReadBroken(&file);

  size_t textEnd = std::strlen(text.c_str());
  size_t written = 0;
  int error = 0;
  // A stylesheet's links are relative to the stylesheet; so are a script's names of
  // pictures, which sit beside it far more often than beside each page that loads it.
  RunEffect([&] {
    written = WritePageLocalised(text.data(), &file, true, item_->url);
    if (written && textEnd < text.size())
      written = file.Write(std::string_view(text).substr(textEnd)) ? written : 0;
    if (!file.Flush()) written = 0;
    error = errno;
  });
  if (CurrentThreadCancelled()) return Fail(&file);
  // A text that begins with a zero byte writes nothing, without any fault of the disk.
  if (!written)
    return textEnd == 0 ? Failed(OtherFailure("内容不是文本"), &file) : WriteBroken(error, &file);
  // Past the in-memory bound the rest is copied as it comes.
  if (text.size() >= kMaxLocalisedText && !SaveBinary(file, 0)) return 0;
  return 1;
}

// The page's later links to the same address name the file under their own numbers.
void Download::SaveRepeats(const char* kind) {
  for (int32_t seq : item_->repeatSeqs) {
    std::string repeat = ResourcePath(kind, seq, SafeComponent(fileName_));
    if (repeat == target_) continue;
    int error = 0;
    bool made = false;
    RunEffect([&] {
      made = LinkOrCopyFile(target_, repeat);
      error = errno;
    });
    if (!made && !CurrentThreadCancelled())
      ReportFailure(item_->owner, "文件保存", WriteFailure(error), repeat);
  }
}

// The pictures the saved stylesheet added to g_cssImageList go to the dispatcher, which is
// started unless it runs already.
bool Download::StartCssImageDispatch() {
  bool started = true;
  RunEffect([&] {
    uint32_t page = 0;
    if (!g_cssImageDispatch.Claim(&page)) return;
    ThreadHandle thread =
        g_cssImageThread.hThread.Start([page] { return CssImageThread(&g_task, page); });
    started = static_cast<bool>(thread);
    if (!started) g_cssImageDispatch.Release(page);
  });
  return started;
}

// Everything else is saved exactly as it arrives (the network layer has undone any
// content encoding).
int Download::SaveBinary(File& file, long firstRead) {
  char* buffer = buffer_->data();
  for (long got = firstRead;;) {
    if (got > 0) {
      size_t written = 0;
      int error = 0;
      // Handed to the system within the effect: after a terminate nothing buffered is left
      // to reach the file when it is closed.
      RunEffect([&] {
        written = file.Write(std::string_view(buffer, got)) && file.Flush() ? got : 0;
        error = errno;
      });
      if (CurrentThreadCancelled()) return Fail(&file);
      if (written == 0) return WriteBroken(error, &file);
    }
    got = ReadChunk(buffer, kSlotBufferSize);
    if (got == 0) return 1;
    if (got < 0) return ReadBroken(&file);
  }
}

}  // namespace

int ResourceDownloadThread(std::unique_ptr<ResourceItem> item) {
  if (!item || !*item->url || item->slot >= kResourceSlotCount) return 0;
  BufferRef buffer = SlotBuffer(item->slot);
  if (!PageBuffer() || !buffer) return 0;
  ThreadSlot& slot = g_resourceSlots[item->slot];
  if (g_mirrorLayout) return mirror::MirrorDownload(std::move(item), slot);
  return Download(std::move(item), slot, std::move(buffer)).Run();
}

bool DispatchToSlot(std::unique_ptr<ResourceItem> item, bool slotZeroOnly) {
  for (;;) {
    if (RunHalted()) return false;
    // Read before the slots are looked at: a download that ends after the look then still
    // wakes the wait below.
    const int ended = EndedWorkerThreads();
    {
      std::lock_guard lock(g_slotClaimLock);
      // A count outside 1..7 means 7, as when the settings are applied: never past the slots.
      int slots = g_threadCount >= 1 && g_threadCount <= kResourceSlotCount ? g_threadCount
                                                                            : kResourceSlotCount;
      if (slotZeroOnly) slots = 1;
      for (int i = 0; i < slots; ++i) {
        ThreadSlot& slot = g_resourceSlots[i];
        if (slot.hThread.Alive()) continue;
        item->slot = static_cast<uint8_t>(i);
        bool started = false;
        RunEffect([&] {
          CopyField(slot.url, kUrlSize, item->url);
          started = static_cast<bool>(slot.hThread.Start(
              [owned = std::make_shared<std::unique_ptr<ResourceItem>>(std::move(item))] {
                return ResourceDownloadThread(std::move(*owned));
              }));
        });
        return started;
      }
    }
    if (CurrentThreadCancelled()) return false;
    // Woken as soon as any worker ends, at the latest after 100 ms.
    WaitForWorkerEndSince(ended, 100);
  }
}

void ResetCssImageDispatch() { g_cssImageDispatch.Reset(); }

int CssImageThread(CrawlTask* task, uint32_t page) {
  // An early end lets a later stylesheet start a dispatcher again; after the last entry
  // Next has done so, and a dispatcher may already run again.
  struct Release {
    uint32_t page;
    bool early = true;
    ~Release() {
      if (early) g_cssImageDispatch.Release(page);
    }
  } release{page};
  if (!task || !*task->url || !task->owner) return 0;
  std::string entry;
  for (int number = 0;;) {
    if (!g_cssImageDispatch.Next(page, &entry, &number)) {
      release.early = false;
      return 1;
    }
    if (entry.size() >= 512) return 0;
    auto item = std::make_unique<ResourceItem>();
    ResolveLink(entry.c_str(), task->url, item->url);
    item->owner = task->owner;
    item->fromStylesheet = 1;
    item->seq = number;
    if (!DispatchToSlot(std::move(item), task->stylesheetPicturesInSlotZero)) return 0;
  }
}

}  // namespace zanbo
