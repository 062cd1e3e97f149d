#include "crawl/Log.h"

#include <mutex>

#include "crawl/CrawlState.h"
#include "crawl/RecordFiles.h"
#include "crawl/SaveLayout.h"
#include "platform/TextFile.h"
#include "platform/Thread.h"

namespace zanbo {
namespace {

RecordFiles g_recordFiles;  // under g_logLock

}  // namespace

void AppendLog(GrabberWindow* owner, const char* text, LogPane pane) {
  if (!text || !owner) return;
  std::string line = std::string(text) + "\n";
  RunEffect([&] {
    std::lock_guard lock(g_logLock);
    // The window only queues the line for its own thread, so holding the lock here never
    // waits for the window.
    owner->AppendToPane(pane, line);
    g_recordFiles.Append(pane == LogPane::Download ? DownloadRecordPath() : SaveRecordPath(),
                         RecordFileText(line), false);
  });
}

void AppendToRecordFiles(const std::string& text) {
  RunEffect([&] {
    std::lock_guard lock(g_logLock);
    const std::string bytes = RecordFileText(text);
    g_recordFiles.Append(DownloadRecordPath(), bytes, false);
    g_recordFiles.Append(SaveRecordPath(), bytes, false);
  });
}

void CloseRecordFiles() {
  std::lock_guard lock(g_logLock);
  g_recordFiles.CloseAll();
}

}  // namespace zanbo
