/*
 * Defines the state that the threads of a job share: the task and thread records, the settings,
 * the address fields, the lists, the run counters, the events and the prepared pattern lists. The
 * page and slot buffers are mapped per job and handed out as shared references under one mutex.
 * AllocCrawlBuffers fills them before a job, PageBuffer and SlotBuffer fetch them during it, and
 * FreeCrawlBuffers drops the global references at its end. The remaining functions stop the crawl
 * threads, report which one still runs, and copy text into fixed fields.
 */
#include "crawl/CrawlState.h"

#include <sys/mman.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/Http.h"
#include "platform/TextFile.h"

namespace zanbo {

CrawlTask g_task;
ThreadSlot g_resourceSlots[kResourceSlotCount];
ThreadSlot g_cssImageThread;
ThreadSlot g_scanThread;
ThreadSlot g_textThread;
ThreadSlot g_watchdogThread;
ThreadSlot g_pageThread;

std::string g_saveRoot;
bool g_classifyByType = false;
bool g_mirrorLayout = false;
uint8_t g_threadCount = 7;
int32_t g_picMinKb = 0, g_picMaxKb = 0;
int32_t g_musicMinMb = 0, g_musicMaxMb = 0;
int32_t g_movieMinMb = 0, g_movieMaxMb = 0;

char g_host[kHostSize];
char g_siteName[kHostSize];
char g_hostUrl[kHostSize];
char g_baseUrl[kBaseUrlSize];
char g_siteFolder[kSiteFolderSize];
std::string g_pageContentType;
std::string g_pageTextPath;

EtxList g_downloadedList(kDownloadedListSize);
EtxList g_cssImageList(kCssImageListSize);

std::string g_queuePath;
std::atomic<int32_t> g_queueOffset{0};
std::atomic<uint8_t> g_queueMode{0};
std::atomic<int32_t> g_curDepth{0};
int32_t g_markedDepth = 0;
std::atomic<int32_t> g_depthLimit{0};
std::string g_startUrl;

std::atomic<int32_t> g_pagesFetched{0};
std::atomic<int32_t> g_filesSaved{0};
std::atomic<int32_t> g_filesFailed{0};
std::atomic<int64_t> g_bytesReceived{0};

std::atomic<bool> g_jobRunning{false};
std::atomic<int32_t> g_jobStartTime{0};

AutoResetEvent g_evTextGo;
AutoResetEvent g_evScanGo;
std::mutex g_logLock;

namespace patterns {
// RemoveDotSegments treats a scheme match shorter than 7 bytes as no scheme; both entries here are
// at least that long.
const char kSchemes[] = "http://\3https://";
const char kAnchorStarts[] = "<a href=\3<a href = ";
const char kAnchorEnds[] = "\"\3>\3'\3 ";
const char kAttributeStarts[] = "href=\3href =\3src=\3src =";
const char kAddressChars[] = "+-=/?%&#_.:";
const char kPageExtrasDotted[] = ".css\3.js\3.rar\3.zip\3.exe";
const char kPicturesDotted[] = ".jpg\3.jpeg\3.bmp\3.gif\3.png\3.tif\3.psd";
const char kMusicDotted[] = ".mp3\3.mid\3.ram\3.wav\3.wma";
const char kFlashDotted[] = ".swf";
const char kVideoDotted[] = ".rmvb\3.rm\3.mov\3.avi\3.flv\3.wmv\3.asf\3.mpg\3.mpeg";
const char kLocalisableDotted[] =
    ".css\3.js\3.rar\3.zip\3.exe\3.jpg\3.jpeg\3.bmp\3.gif\3.png\3.tif\3.psd\3"
    ".mp3\3.mid\3.ram\3.wav\3.wma\3.swf\3.flv\3.wmv\3.asf\3.mpg\3.mpeg";
const char kTextLikeBare[] = "css\3js\3rar\3zip\3exe";
const char kPicturesBare[] = "jpg\3jpeg\3bmp\3gif\3png\3tif\3psd";
const char kMusicBare[] = "mp3\3mid\3ram\3wav\3wma";
const char kFlashBare[] = "swf";
const char kVideoBare[] = "rmvb\3rm\3mov\3avi\3flv\3wmv\3asf\3mpg\3mpeg";

const PatternList kSchemesList(kSchemes);
const PatternList kAnchorStartsList(kAnchorStarts);
const PatternList kAnchorEndsList(kAnchorEnds);
const PatternList kAttributeStartsList(kAttributeStarts);
const PatternList kPageExtrasDottedList(kPageExtrasDotted);
const PatternList kPicturesDottedList(kPicturesDotted);
const PatternList kMusicDottedList(kMusicDotted);
const PatternList kFlashDottedList(kFlashDotted);
const PatternList kVideoDottedList(kVideoDotted);
const PatternList kLocalisableDottedList(kLocalisableDotted);
const PatternList kTextLikeBareList(kTextLikeBare);
const PatternList kPicturesBareList(kPicturesBare);
const PatternList kMusicBareList(kMusicBare);
const PatternList kFlashBareList(kFlashBare);
const PatternList kVideoBareList(kVideoBare);
}  // namespace patterns

CrawlBuffer::CrawlBuffer(size_t dataSize) : size(dataSize) {
  // One byte beyond size holds the terminator. Pages of an anonymous private mapping are only
  // backed once a page is written.
  void* mapped =
      ::mmap(nullptr, size + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // MakeBuffer catches this and returns null, so callers test the result instead of catching.
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  bytes_ = static_cast<char*>(mapped);  // anonymous memory comes zero-filled
}

// The length must match the mapped size + 1.
CrawlBuffer::~CrawlBuffer() { ::munmap(bytes_, size + 1); }

namespace {

// The buffers are swapped between jobs while abandoned threads may still be looking them up.
std::mutex g_bufferMutex;
BufferRef g_pageBuffer;
BufferRef g_slotBuffers[kResourceSlotCount];

BufferRef MakeBuffer(size_t size) {
  try {
    return std::make_shared<CrawlBuffer>(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool Live(const ThreadSlot& slot) { return slot.hThread.Alive(); }

// A terminated thread no longer clears its own busy stamp, so the stop does: a stale stamp
// would later be timed out as a hung download. The stamp first, as the watchdog does.
void Stop(ThreadSlot& slot) {
  slot.busySince = 0;
  slot.hThread.TerminateAndClear();
}

}  // namespace

// The caller gets its own reference, so the buffer stays mapped even if FreeCrawlBuffers runs
// while the caller still uses it.
BufferRef PageBuffer() {
  std::lock_guard lock(g_bufferMutex);
  return g_pageBuffer;
}

BufferRef SlotBuffer(int slot) {
  if (slot < 0 || slot >= kResourceSlotCount) return nullptr;
  std::lock_guard lock(g_bufferMutex);
  return g_slotBuffers[slot];
}

void RenewSlotBuffer(int slot) {
  if (slot < 0 || slot >= kResourceSlotCount) return;
  // The mapping is made outside the lock so other lookups are not held up by mmap.
  BufferRef fresh = MakeBuffer(kSlotBufferSize);
  std::lock_guard lock(g_bufferMutex);
  // A slot is replaced only while it still has a buffer, so a renewal after FreeCrawlBuffers adds
  // nothing outside a job. A failed allocation leaves the slot null.
  if (g_slotBuffers[slot]) g_slotBuffers[slot] = fresh;
}

bool AllocCrawlBuffers() {
  BufferRef page = MakeBuffer(kPageBufferSize);
  std::lock_guard lock(g_bufferMutex);
  // The page buffer is stored even when it is null, so a failed start leaves no buffer from the
  // previous job.
  g_pageBuffer = page;
  if (!page) return false;
  for (int i = 0; i < kResourceSlotCount; ++i) {
    // Each slot's stamp and thread record are cleared before its buffer is set, so the new job
    // starts with no stale stamp or handle.
    g_resourceSlots[i].busySince = 0;
    g_resourceSlots[i].hThread.Clear();
    g_slotBuffers[i] = MakeBuffer(kSlotBufferSize);
    // On failure, the buffers already made stay set until FreeCrawlBuffers drops them.
    if (!g_slotBuffers[i]) return false;
  }
  return true;
}

void FreeCrawlBuffers() {
  std::lock_guard lock(g_bufferMutex);
  g_pageBuffer.reset();
  for (auto& buffer : g_slotBuffers) buffer.reset();
}

int CloseFetch(std::unique_ptr<HttpFile>& remote, bool stopOthers, File* local) {
  if (stopOthers) {
    // A thread abandoned meanwhile must not stop the threads of a later job.
    RunEffect([] {
      for (auto& slot : g_resourceSlots) Stop(slot);
      Stop(g_textThread);
      Stop(g_scanThread);
      Stop(g_cssImageThread);
    });
  }
  // The remote file is closed before the local one. The result is -1 only when the local close
  // fails.
  remote.reset();
  if (!local) return 0;
  return local->Close() ? 0 : -1;
}

// Unlike CloseFetch, this also stops the page thread and runs outside RunEffect. The watchdog
// thread is never stopped here.
void StopAllCrawlThreads() {
  Stop(g_pageThread);
  Stop(g_textThread);
  Stop(g_scanThread);
  Stop(g_cssImageThread);
  for (auto& slot : g_resourceSlots) Stop(slot);
}

int CrawlThreadsBusy() {
  // The records are looked at one after another while threads hand work on: the scan may
  // start its last download in a slot already looked at and end before its own record is.
  // Without the hold the job would be seen over with that download still running.
  auto frozen = ThreadRecord::HoldSets();
  // Any live resource slot yields 99 before the other threads are checked.
  for (const auto& slot : g_resourceSlots)
    if (Live(slot)) return 99;
  if (Live(g_pageThread)) return 1;
  if (Live(g_scanThread)) return 3;
  if (Live(g_cssImageThread)) return 4;
  if (Live(g_textThread)) return 5;
  return 0;
}

void CopyField(char* field, size_t width, const char* text) {
  if (!field || width == 0) return;
  // Limiting the length to width - 1 leaves room for the terminator: with width 4, "abcdef"
  // becomes "abc". A null text leaves an empty field.
  size_t n = text ? strnlen(text, width - 1) : 0;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}

void FormatField(char* field, size_t width, const char* format, ...) {
  if (!field || width == 0) return;
  va_list args;
  va_start(args, format);
  // vsnprintf cuts the output to width - 1 characters and zero-terminates it whenever width is
  // above zero.
  std::vsnprintf(field, width, format, args);
  va_end(args);
}

}  // namespace zanbo
