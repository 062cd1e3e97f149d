// The process-wide state that the threads of a job share. Jobs never overlap; within a job
// each field is written before its readers start or by one thread at a time, except where a
// comment names a lock or an atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "crawl/EtxList.h"
#include "crawl/TextMatch.h"
#include "platform/AutoResetEvent.h"
#include "platform/Thread.h"

namespace zanbo {

class GrabberWindow;
class HttpFile;
class File;

constexpr char ETX = '\x03';
constexpr char kDepthMarkEnd = '\x07';

constexpr size_t kUrlSize = 2000;
// Far above real pages (a big manual's contents page is 2.5 MB); the memory is mapped per
// job and only what a page fills is ever touched.
constexpr size_t kPageBufferSize = 64 * 1024 * 1024;
constexpr size_t kPageReadChunk = 10240;
constexpr size_t kPageReadLimit = kPageBufferSize - kPageReadChunk;
constexpr size_t kSlotBufferSize = 102400;
constexpr int kResourceSlotCount = 7;
// The address parts hold whatever an address can hold.
constexpr size_t kHostSize = kUrlSize;
constexpr size_t kBaseUrlSize = kUrlSize;
constexpr size_t kSiteFolderSize = 512;
constexpr size_t kDownloadedListSize = 25600;
constexpr size_t kCssImageListSize = 5120;

struct CrawlTask {
  char url[kUrlSize] = {};  // the job's page address (a copy, so it outlives the address box)
  int32_t wantPage = 0;     // each switch is on only when exactly 1
  int32_t wantText = 0;
  int32_t wantPicture = 0;
  int32_t wantMusic = 0;
  int32_t wantFlash = 0;
  int32_t wantMovie = 0;
  bool stylesheetPicturesInSlotZero = true;  // else they take any free slot
  GrabberWindow* owner = nullptr;            // a thread that finds it null ends at once
};

// A zero-filled buffer with one terminator byte beyond its data size. Threads hold their own
// reference, so a job end that drops the global one never frees a buffer still in use.
// The memory is mapped for each job and unmapped at its end, so a long crawl never keeps
// per-job buffers in the allocator's arenas.
class CrawlBuffer {
 public:
  explicit CrawlBuffer(size_t dataSize);  // throws std::bad_alloc
  ~CrawlBuffer();
  CrawlBuffer(const CrawlBuffer&) = delete;
  CrawlBuffer& operator=(const CrawlBuffer&) = delete;

  char* data() { return bytes_; }
  const size_t size;

 private:
  char* bytes_;
};
using BufferRef = std::shared_ptr<CrawlBuffer>;

struct ThreadSlot {
  ThreadRecord hThread;
  char url[kUrlSize] = {};
  std::atomic<int32_t> busySince{0};  // seconds; 0 when not inside a blocking network call
  BufferRef buffer;                   // resource slots only; see SlotBuffer()
};

struct ResourceItem {
  uint8_t fromStylesheet = 0;
  uint8_t slot = 0;
  int32_t seq = 0;  // never wraps: the saved page names the same number
  // The numbers of the same address's later links on the page: the one download is saved
  // under each of them too, so every link of the saved page names a file.
  std::vector<int32_t> repeatSeqs;
  char url[kUrlSize] = {};
  GrabberWindow* owner = nullptr;
  int32_t mirrorPageDepth = -1;  // the mirror fetches pages in the slots too: at this depth
};

// The task record and the twelve thread records, in their fixed order.
extern CrawlTask g_task;
extern ThreadSlot g_resourceSlots[kResourceSlotCount];
extern ThreadSlot g_cssImageThread;
extern ThreadSlot g_scanThread;
extern ThreadSlot g_textThread;
extern ThreadSlot g_watchdogThread;
extern ThreadSlot g_pageThread;

// The page buffer (kPageBufferSize + 1 bytes) and the slot buffers; null outside a job.
BufferRef PageBuffer();
BufferRef SlotBuffer(int slot);
// Gives a slot a fresh buffer when its thread is abandoned: the abandoned thread keeps the
// old one, so it can never write into the buffer of the slot's next download.
void RenewSlotBuffer(int slot);

// Settings in force for the crawl (copied in by ApplySettings between jobs).
extern std::string g_saveRoot;
extern bool g_classifyByType;
// The mirror layout: a browsable copy under one folder per host. Held for a whole run.
extern bool g_mirrorLayout;
extern uint8_t g_threadCount;
extern int32_t g_picMinKb, g_picMaxKb;
extern int32_t g_musicMinMb, g_musicMaxMb;
extern int32_t g_movieMinMb, g_movieMaxMb;

// Per-job address parts, always zero-terminated within their widths.
extern char g_host[kHostSize];
extern char g_siteName[kHostSize];
extern char g_hostUrl[kHostSize];
extern char g_baseUrl[kBaseUrlSize];
extern char g_siteFolder[kSiteFolderSize];
// The Content-Type of the job's page as its server sent it (empty when none), for the charset
// of its text.
extern std::string g_pageContentType;
// Where the text thread saves the job's page's text; empty: under a name made from its
// address in the layout's text folder.
extern std::string g_pageTextPath;

extern EtxList g_downloadedList;  // ETX address ETX, per resource taken on this page
extern EtxList g_cssImageList;    // picture address ETX, per picture named in a stylesheet

// Page queue and depth.
extern std::string g_queuePath;
extern std::atomic<int32_t> g_queueOffset;
extern std::atomic<uint8_t> g_queueMode;  // 0 fresh run, 1 batch list, 2 working through links
extern std::atomic<int32_t> g_curDepth;
extern int32_t g_markedDepth;
extern std::atomic<int32_t> g_depthLimit;  // 0..9, 10 unlimited
extern std::string g_startUrl;

// Counters of the run.
extern std::atomic<int32_t> g_pagesFetched;
extern std::atomic<int32_t> g_filesSaved;
extern std::atomic<int32_t> g_filesFailed;
// Bytes read from the network by the page thread and the downloaders; shown while a run goes
// on, so only ever added to with relaxed order.
extern std::atomic<int64_t> g_bytesReceived;

// Run flags.
extern std::atomic<bool> g_jobRunning;
extern std::atomic<int32_t> g_jobStartTime;

extern AutoResetEvent g_evTextGo;
extern AutoResetEvent g_evScanGo;
extern std::mutex g_logLock;

// Pattern lists: patterns separated by ETX, matched without regard to ASCII case.
namespace patterns {
extern const char kSchemes[];
extern const char kAnchorStarts[];
extern const char kAnchorEnds[];
extern const char kAttributeStarts[];
extern const char kAddressChars[];  // a plain character set
extern const char kPageExtrasDotted[];
extern const char kPicturesDotted[];
extern const char kMusicDotted[];
extern const char kFlashDotted[];
extern const char kVideoDotted[];
extern const char kLocalisableDotted[];
extern const char kTextLikeBare[];
extern const char kPicturesBare[];
extern const char kMusicBare[];
extern const char kFlashBare[];
extern const char kVideoBare[];

// The same lists prepared for matching.
extern const PatternList kSchemesList;
extern const PatternList kAnchorStartsList;
extern const PatternList kAnchorEndsList;
extern const PatternList kAttributeStartsList;
extern const PatternList kPageExtrasDottedList;
extern const PatternList kPicturesDottedList;
extern const PatternList kMusicDottedList;
extern const PatternList kFlashDottedList;
extern const PatternList kVideoDottedList;
extern const PatternList kLocalisableDottedList;
extern const PatternList kTextLikeBareList;
extern const PatternList kPicturesBareList;
extern const PatternList kMusicBareList;
extern const PatternList kFlashBareList;
extern const PatternList kVideoBareList;
}  // namespace patterns

bool AllocCrawlBuffers();
void FreeCrawlBuffers();
// The common exit of the page thread and the downloaders. Closes the remote file (when
// given) and the local file (when given, returning that close's result, else 0); with
// stopOthers it first terminates the other crawl threads of the job.
int CloseFetch(std::unique_ptr<HttpFile>& remote, bool stopOthers, File* local);
void StopAllCrawlThreads();
// 99 a resource slot is live, 1 the page thread, 3 the scan, 4 the stylesheet-picture
// dispatcher, 5 the text extractor, 0 nothing.
int CrawlThreadsBusy();

// Copy or format into a fixed field, cutting the text to fit; always zero-terminates.
void CopyField(char* field, size_t width, const char* text);
void FormatField(char* field, size_t width, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace zanbo
