// Downloads of the resources a page links to, one thread per resource in one of the seven
// resource slots, and the dispatcher of the pictures that saved stylesheets name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zanbo {

struct CrawlTask;
struct ResourceItem;
class GrabberWindow;

// The kind folder of a resource by its extension (without the dot): "music", "flash",
// "movie", "picture" (not for a picture a stylesheet names) or "css" for everything else.
const char* KindOfExtension(const std::string& ext, bool fromStylesheet);
// True when the size bounds of its kind skip a resource of length bytes (-1: unknown, never
// skipped); a picture skipped is logged.
bool OutsideSizeBounds(const std::string& ext, const char* kind, int64_t length,
                       GrabberWindow* owner);

// Thread routine. Owns the item. Saves the resource under its kind folder within the size
// bounds; HTML answers are not saved; stylesheets and scripts are saved with their links
// made local. 1 when the item was handled (saved, a duplicate, or filtered by size).
int ResourceDownloadThread(std::unique_ptr<ResourceItem> item);

// Thread routine: hands the pictures of g_cssImageList that no dispatcher of this page has
// handed out yet to a downloader in slot 0, one at a time (in any free slot when the task
// says so), until none is left. 1 then, 0 on
// an early stop. page identifies the page whose downloader started it.
int CssImageThread(CrawlTask* task, uint32_t page);
// A new page: no stylesheet picture handed out yet, no dispatcher running. Called where
// g_cssImageList is cleared.
void ResetCssImageDispatch();

// Starts a downloader for item in the first free slot of 0..g_threadCount-1 (only slot 0
// when slotZeroOnly), waiting while they are all busy. The claim and the start happen under
// one lock shared by both dispatchers. False when the thread could not be started or the
// calling dispatcher was terminated.
bool DispatchToSlot(std::unique_ptr<ResourceItem> item, bool slotZeroOnly);

}  // namespace zanbo
