// The end of a mirror run: each saved page and stylesheet gets its links pointed at the
// local copies, from the positions recorded while it was saved.
#pragma once

#include <functional>
#include <string>

#include "mirror/MirrorRun.h"

namespace zanbo::mirror {

// The relative link from one saved file to another (GBK paths below the same folder), as
// a page writes it: the disk names, percent-encoded where a link needs it.
std::string RelativeLink(const std::string& fromFile, const std::string& toFile);

// Rewrites the document: a link whose target was saved (savedPathOf gives its GBK path)
// becomes the relative link to that file, any other its absolute address; the fragment
// stays; every other byte is copied unchanged. Written to a temporary file that replaces
// the document, so a crash leaves the old or the new one. False when it could not be.
bool RewriteDocument(const SavedDocument& document,
                     const std::function<std::string(const std::string& address)>& savedPathOf);

}  // namespace zanbo::mirror
