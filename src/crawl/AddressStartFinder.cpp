#include "crawl/AddressStartFinder.h"

#include "crawl/CrawlState.h"
#include "crawl/TextMatch.h"

namespace zanbo {
namespace {

bool IsAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bytes an address may hold, looked up once per byte. Bytes of 0x80 and above are the
// raw characters of a page's own encoding (UTF-8 or GBK), which sites write unencoded.
class AddressBytes {
 public:
  AddressBytes() {
    for (int c = 0; c < 256; ++c) allowed_[c] = IsAlnum(static_cast<unsigned char>(c)) || c >= 0x80;
    for (const char* p = patterns::kAddressChars; *p; ++p)
      allowed_[static_cast<unsigned char>(*p)] = true;
  }
  bool operator()(unsigned char c) const { return allowed_[c]; }

 private:
  bool allowed_[256] = {};
};
const AddressBytes IsAddressChar;

// A byte that ends an address on its own but may be the second byte of a GBK character.
bool IsGbkTrailOnly(unsigned char c) { return c >= 0x40 && c <= 0x7E && !IsAddressChar(c); }

}  // namespace

const char* AddressStartFinder::Find(const char* bound, const char* q) {
  // Only the last stop before q counts, and whether a byte is a stop depends on it and the
  // byte before it alone: the bytes not yet looked at are read back from q up to the first
  // stop, and those before it are never needed. An attribute start holds no ".", so one
  // that begins before q also ends before it.
  for (const char* p = q; p > scanned_;)
    if (StopAt(--p)) break;
  if (q > scanned_) scanned_ = q;
  return stop_ && stop_ >= bound ? start_ : nullptr;
}

bool AddressStartFinder::StopAt(const char* p) {
  unsigned char c = *p;
  if (IsGbkTrailOnly(c) && p > begin_ && static_cast<unsigned char>(p[-1]) >= 0x81)
    return false;  // the second byte of a GBK character ("\", "|", "[" ...) is no stop
  if (c == '"' || c == '\'' || c == '(') {
    stop_ = p;
    start_ = p + 1;
  } else if (!IsAddressChar(c)) {
    stop_ = p;
    start_ = nullptr;
  } else if (int n = patterns::kAttributeStartsList.MatchAt(p); n > 0) {
    stop_ = p;
    start_ = p + n;
  } else {
    return false;
  }
  return true;
}

}  // namespace zanbo
