// The two scanners of a saved page: same-site anchors into the page queue, and resource
// links handed to the downloaders.
#pragma once

#include <functional>
#include <memory>

namespace zanbo {

struct CrawlTask;
struct ResourceItem;

// Appends the page's same-site anchor links that are not yet queued to the queue file,
// writing a depth marker before the first link of a deeper level. Nothing in a batch run
// or once the depth limit is reached. Runs on the page thread.
void QueuePageLinks(CrawlTask* task, const char* pageAddress);

// Finds the links of the task's wanted kinds in page, in page order, and hands each to
// dispatch as an item with its address resolved against the task's page, its owner and its
// sequence number within its kind. A link repeated on the page uses up a number but is
// handed out only the first time. False when dispatch refused an item or a link was 512
// bytes or longer: the scan stops there. Reads only page and the address parts.
using ResourceDispatch = std::function<bool(std::unique_ptr<ResourceItem>)>;
bool ScanResourceLinks(const char* page, const CrawlTask& task, const ResourceDispatch& dispatch);

// Thread routine: waits for g_evScanGo, then scans g_pageBuffer, handing each link to a
// downloader, at most g_threadCount at once. 1 after a complete scan.
int ResourceScanThread(CrawlTask* task);

}  // namespace zanbo
