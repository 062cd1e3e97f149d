// What the mirror's page job and its downloads share: reading an answer, saving it whole
// under its mirror name, and recording the links of a saved page or stylesheet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "crawl/CrawlState.h"
#include "mirror/HtmlLinks.h"
#include "mirror/MirrorRun.h"

namespace zanbo {
class GrabberWindow;
class HttpFile;
struct HttpRequest;
}  // namespace zanbo

namespace zanbo::mirror {

// Whether an answer is a page: its type says HTML, or it says nothing and the body begins
// like markup.
bool IsHtmlAnswer(const std::string& contentType, std::string_view firstBytes);
bool IsStylesheetAnswer(const std::string& contentType, const std::string& address);

// Opens request (busy stamp on slot). A network failure or an error answer (status 400 or
// more) is logged as whatUtf8's failure of subject with its reason, counted, and gives
// null; so does a terminate, silently.
std::unique_ptr<HttpFile> OpenAnswer(const HttpRequest& request, ThreadSlot& slot,
                                     GrabberWindow* owner, const char* whatUtf8,
                                     const std::string& subject);
// After ReadRest failed: the broken read logged and counted the same way (not when the
// thread was terminated).
void ReportBrokenRead(const HttpFile& remote, GrabberWindow* owner, const char* whatUtf8,
                      const std::string& subject);

// Reads the rest of the body after the bytes already in body (busy stamp on slot around
// each read), at most limit bytes in all. False on a read error or a terminate.
bool ReadRest(HttpFile& remote, ThreadSlot& slot, std::string& body, size_t limit);

// Writes the bytes already read and then the rest of the body to a partial file that takes
// target's name once it is whole. False when anything failed; nothing is left then, and
// writeError holds the errno of the local step that failed (0: the body broke off).
bool SaveStream(HttpFile& remote, ThreadSlot& slot, std::string_view first,
                const std::string& target, int& writeError);
// Writes content as target the same way.
bool SaveWhole(std::string_view content, const std::string& target, int& writeError);
// After a failed save: a write error is logged and counted as whatUtf8's failure of target
// (a full or read-only save folder halts the run), a broken body as the download's failure.
void ReportFailedSave(int writeError, const HttpFile* remote, GrabberWindow* owner, bool page,
                      const std::string& address, const std::string& target);

// The links found in a saved document resolved against base (a <base href> of a page
// moves it), as the run records them (their targets numbered by run); the page links and
// resource addresses among them are appended to the two lists, each address once (either
// list may be null).
std::vector<RecordedLink> ResolveLinks(const std::vector<FoundLink>& found, std::string base,
                                       MirrorRun& run, std::vector<std::string>* pages,
                                       std::vector<std::string>* resources);

// Whether the task wants a resource of this address (by the kind its extension gives).
bool WantedResource(const CrawlTask& task, const std::string& address);

}  // namespace zanbo::mirror
