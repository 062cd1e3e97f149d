// The page thread of a mirror job: the page fetched once per run, saved whole under its
// mirror name with its link positions recorded, its page links queued and its resources
// handed to the downloaders.
#pragma once

namespace zanbo {
struct CrawlTask;
}

#include <string>

namespace zanbo::mirror {

// The log line of a page job whose address this run already fetched ("已经下载过：", GBK);
// the address follows it.
const std::string& AlreadyFetchedLine();

// Thread routine in place of the page thread. 1 when the page was handled and its
// follow-on threads started, else 0 (the job then ends with what was done).
int MirrorPageThread(CrawlTask* task);

}  // namespace zanbo::mirror
