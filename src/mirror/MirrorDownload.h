// The mirror's downloads in the resource slots: each address once per run, saved whole
// under its mirror name; a stylesheet's own links are recorded and their resources handed to
// a dispatcher, which also hands out the pages that pages link to.
#pragma once

#include <memory>

namespace zanbo {
struct ResourceItem;
struct ThreadSlot;
}  // namespace zanbo

namespace zanbo::mirror {

// Runs on a resource slot's thread for the item (its address canonical): a page when the
// item has a page depth, else a resource. 1 when the item was handled (saved, already
// fetched, or filtered by size), 0 otherwise.
int MirrorDownload(std::unique_ptr<ResourceItem> item, ThreadSlot& slot);

// Starts the dispatcher of the run's queued resources and pages unless one runs. False
// when its thread could not be started.
bool StartMirrorDispatch();

}  // namespace zanbo::mirror
