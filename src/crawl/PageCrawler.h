// The first thread of every job: fetches the page, queues its links, saves it and starts
// the text extractor and the resource scan.
#pragma once

#include <string>

namespace zanbo {

struct CrawlTask;

// Thread routine. 1 when the follow-on threads were started, else 0.
int PageThread(CrawlTask* task);

// The saved page's file name for a page name from SplitPageAddress: server-side
// extensions become ".htm", the query is cut, and a name without an extension is
// "网页.htm".
std::string PageFileName(std::string pageName);

}  // namespace zanbo
