// The end of a mirror run: each saved page and stylesheet gets its links pointed at the
// local copies, from the positions recorded while it was saved, and the links it then holds
// are checked against the disk.
#pragma once

#include <string>
#include <vector>

#include "mirror/MirrorRun.h"
#include "mirror/OfflineCheck.h"

namespace zanbo::mirror {

// What the links of a run's documents lead to, by the run's address numbers.
struct LinkTargets {
  std::vector<std::string> addresses;   // canonical
  std::vector<std::string> savedPaths;  // GBK path of the whole saved file, empty when none
};

// The relative link from one saved file to another (GBK paths below the same folder), as
// a page writes it: the disk names, percent-encoded where a link needs it.
std::string RelativeLink(const std::string& fromFile, const std::string& toFile);

// Rewrites the document: a link whose target was saved becomes the relative link to that
// file, any other its absolute address; the fragment stays; every other byte is copied
// unchanged. Written to a temporary file that replaces the document, so a crash leaves the
// old or the new one. The local links written go to tally; a document that could not be
// replaced is checked as it stands on disk. False when it could not be rewritten.
bool RewriteDocument(const SavedDocument& document, const LinkTargets& targets,
                     OfflineTally& tally);

}  // namespace zanbo::mirror
