// The text of the current page, saved as a text file in the "text" kind folder.
#pragma once

#include <cstddef>
#include <string>

namespace zanbo {

struct CrawlTask;
class GrabberWindow;
class File;

// Thread routine, started by the page thread when text is wanted. Waits for g_evTextGo,
// then converts g_pageBuffer: scripts, styles and tags removed, </tr> <p> <br> as line
// breaks, "&nbsp;" as a blank, other entities dropped, blank runs collapsed. 1 when the
// text file was written.
int TextExtractThread(CrawlTask* task);
// The text of a zero-terminated page saved for the page at url (its answer's Content-Type
// given) as path (its folder made), or when path is empty under a name made from the
// address in the text folder of the current layout, with its log lines. 1 when saved (or
// no file could be made), 0 when the text could not be written.
int SavePageText(const char* page, const char* url, GrabberWindow* owner,
                 const std::string& contentType, std::string path = "");

// Writes the text of a zero-terminated page, written in charset (PageCharset), to file in
// UTF-8, converting blocks of 5,120 page bytes. The bytes written, or 0 when the conversion
// stopped at an unterminated script, style, entity or tag (the whole blocks before it stay in
// the file) or nothing could be written.
size_t WritePageText(const char* page, File* file, const std::string& charset);

// The file name (without ".txt") for the text of a page address.
std::string TextFileName(const char* address);

}  // namespace zanbo
