// Where the mirror saves an address: the host's folder, then the address's own path.
#pragma once

#include <string>
#include <string_view>

namespace zanbo::mirror {

// One component of an address's path as a file name on disk (GBK, so the engine's paths
// can hold it): the crawl's disk name of an address part (percent-decoded, kept inside its
// folder), shortened with a hash of the whole when the disk cannot hold it.
std::string DiskComponent(std::string_view encoded);

// The folder of a host ("127.0.0.1:8080" gives "127.0.0.1_8080").
std::string HostFolder(std::string_view authority);

// The path of a canonical address below the save folder ("host/dir/name"): a directory
// address as index.html, the query folded into the name after "@", ".html" added to an
// HTML answer whose name ends otherwise. Empty for an address that is not http(s).
std::string MirrorPathOf(std::string_view canonicalAddress, bool html);

}  // namespace zanbo::mirror
