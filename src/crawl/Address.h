// Addresses of the crawl: cleaning typed addresses, resolving page links, and deriving the
// per-job address parts (CrawlState.h) from the page address.
#pragma once

#include <string>

namespace zanbo {

// Cleans and completes an address in place (buf holds at least kUrlSize bytes): backslashes
// become "/", blanks are dropped, and an address without a scheme is completed from the
// current page (or with "http://" at the start of a run), and spelled as every address is
// (AddressSpelling.h; raw characters as UTF-8), without dot segments. False when nothing is
// left.
bool NormalizeUrl(char* buf);

// Makes a link of the current page absolute into out (kUrlSize bytes), cut to fit, and
// spells it as every address is (raw bytes kept in the page's own encoding), without dot
// segments. A link of another scheme than http and https is copied as it is.
void ResolveLink(const char* link, const char* pageAddress, char* out);

enum class SplitResult {
  Derived,     // the address parts now describe this page
  NotDerived,  // no usable scheme: the parts of the previous page stay, no page name
  Unusable,    // empty host, or a host or base address too long for its field
};
// Sets g_host, g_siteName (only at depth 0 or in a batch run), g_hostUrl and g_baseUrl from the
// page address and gives the page's own file name (query included). A host or base address
// that does not fit its field is refused rather than cut, so no link is ever resolved
// against a wrong host.
SplitResult SplitPageAddress(const char* address, std::string* pageName);

// The site name of a host: its registrable part, keeping one more label when the
// second-to-last one is a generic suffix (w.s.com.cn -> s.com.cn, w.s.co.uk -> s.co.uk).
std::string SiteNameOfHost(const std::string& host);

// The site name SplitPageAddress gives a page at this address, without deriving anything:
// its host's at the start of a run and in a batch run, else the run's g_siteName.
std::string SiteNameOfPage(const char* address);

// A folder name made from the first 128 bytes of an address ("unknown" when empty).
std::string MakeFolderName(const char* address);

}  // namespace zanbo
