// The pages of a mirror run: each fetched once per run and saved whole under its mirror
// name with its link positions recorded. The job's page is fetched on the page thread; the
// pages it links to, down to the depth limit, are fetched in the resource slots, several at
// once, as the resources are.
#pragma once

#include <memory>

namespace zanbo {
struct CrawlTask;
struct ResourceItem;
struct ThreadSlot;
}  // namespace zanbo

#include <string>

namespace zanbo::mirror {

// The log line of a page job whose address this run already fetched ("已经下载过：", GBK);
// the address follows it.
const std::string& AlreadyFetchedLine();

// Thread routine in place of the page thread. 1 when the page was handled and its
// follow-on threads started, else 0 (the job then ends with what was done).
int MirrorPageThread(CrawlTask* task);
// A page handed to a resource slot (the item's depth is its link depth); same result.
int MirrorPageInSlot(std::unique_ptr<ResourceItem> item, ThreadSlot& slot);

}  // namespace zanbo::mirror
