#include "crawl/Log.h"

#include <mutex>

#include "crawl/CrawlState.h"
#include "crawl/SaveLayout.h"
#include "platform/TextFile.h"
#include "platform/Thread.h"

namespace zanbo {

void AppendLog(GrabberWindow* owner, const char* text, LogPane pane) {
  if (!text || !owner) return;
  std::string line = std::string(text) + "\n";
  RunEffect([&] {
    std::lock_guard lock(g_logLock);
    // The window only queues the line for its own thread, so holding the lock here never
    // waits for the window.
    owner->AppendToPane(pane, line);
    AppendToFile(pane == LogPane::Download ? DownloadRecordPath() : SaveRecordPath(),
                 RecordFileText(line));
  });
}

}  // namespace zanbo
