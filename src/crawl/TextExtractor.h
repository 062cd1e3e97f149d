// The text of the current page, saved as a text file in the "text" kind folder.
#pragma once

#include <string>

namespace zanbo {

struct CrawlTask;

// Thread routine, started by the page thread when text is wanted. Waits for g_evTextGo,
// then converts g_pageBuffer: scripts, styles and tags removed, </tr> <p> <br> as line
// breaks, "&nbsp;" as a blank, other entities dropped, blank runs collapsed. 1 when the
// text file was written.
int TextExtractThread(CrawlTask* task);

// The file name (without ".txt") for the text of a page address.
std::string TextFileName(const char* address);

}  // namespace zanbo
