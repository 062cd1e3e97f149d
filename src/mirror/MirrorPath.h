// Where the mirror saves an address: the host's folder, then the address's own path.
#pragma once

#include <string>
#include <string_view>

namespace zanbo::mirror {

// One component of an address's path as a file name on disk (GBK, so the engine's paths
// can hold it): percent-decoded, a name that climbs or splits ("..", "/", "\", control
// bytes) neutralised, a name too long for the disk shortened with a hash of the whole.
// The only place that turns address text into a disk name.
std::string DiskComponent(std::string_view encoded);

// The folder of a host ("127.0.0.1:8080" gives "127.0.0.1_8080").
std::string HostFolder(std::string_view authority);

// The path of a canonical address below the save folder ("host/dir/name"): a directory
// address as index.html, the query folded into the name after "@", ".html" added to an
// HTML answer whose name ends otherwise. Empty for an address that is not http(s).
std::string MirrorPathOf(std::string_view canonicalAddress, bool html);

}  // namespace zanbo::mirror
