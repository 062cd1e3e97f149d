// The page thread of a mirror job: the page fetched once per run, saved whole under its
// mirror name with its link positions recorded, its page links queued and its resources
// handed to the downloaders.
#pragma once

namespace zanbo {
struct CrawlTask;
}

namespace zanbo::mirror {

// Thread routine in place of the page thread. 1 when the page was handled and its
// follow-on threads started, else 0 (the job then ends with what was done).
int MirrorPageThread(CrawlTask* task);

}  // namespace zanbo::mirror
