// Downloads of the resources a page links to, one thread per resource in one of the seven
// resource slots, and the dispatcher of the pictures that saved stylesheets name.
#pragma once

#include <memory>

namespace zanbo {

struct CrawlTask;
struct ResourceItem;

// Thread routine. Owns the item. Saves the resource under its kind folder within the size
// bounds; HTML answers are not saved; stylesheets and scripts are saved with their links
// made local. 1 when the item was handled (saved, a duplicate, or filtered by size).
int ResourceDownloadThread(std::unique_ptr<ResourceItem> item);

// Thread routine: hands every picture of g_cssImageList to a downloader in slot 0, one at a
// time. 1 after the whole list, 0 on an early stop.
int CssImageThread(CrawlTask* task);

// Starts a downloader for item in the first free slot of 0..g_threadCount-1 (only slot 0
// when slotZeroOnly), waiting while they are all busy. The claim and the start happen under
// one lock shared by both dispatchers. False when the thread could not be started or the
// calling dispatcher was terminated.
bool DispatchToSlot(std::unique_ptr<ResourceItem> item, bool slotZeroOnly);

}  // namespace zanbo
