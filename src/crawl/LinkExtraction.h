// The two scanners of a saved page: same-site anchors into the page queue, and resource
// links handed to the downloaders.
#pragma once

namespace zanbo {

struct CrawlTask;

// Appends the page's same-site anchor links that are not yet queued to the queue file,
// writing a depth marker before the first link of a deeper level. Nothing in a batch run
// or once the depth limit is reached. Runs on the page thread.
void QueuePageLinks(CrawlTask* task, const char* pageAddress);

// Thread routine: waits for g_evScanGo, then hands every link of a wanted kind in
// g_pageBuffer to a downloader, at most g_threadCount at once. 1 after a complete scan.
int ResourceScanThread(CrawlTask* task);

}  // namespace zanbo
