// Where a link ends at an extension match, its address begins at the nearest stop before
// the match: just after a quote or "(", just after an attribute start ("src=", "href ="),
// or nowhere when a byte no address holds comes first. Raw bytes of 0x80 and above belong
// to the address, and so does a byte of 0x40..0x7E right after one of 0x81 or more (a GBK
// second byte). The scanners ask this for every extension match of a page; walking back
// from each match to the page start would cost its distance every time, so the finder
// remembers the last stop it found and reads each byte of the page at most once, however
// many matches the page holds.
#pragma once

namespace zanbo {

class AddressStartFinder {
 public:
  explicit AddressStartFinder(const char* text) : begin_(text), scanned_(text) {}

  // The address start for the extension match at q, or null. Stops before bound do not
  // count (a walk back would have ended there). Each q must lie at or after the q of the
  // previous call, and the bytes before q must no longer change.
  const char* Find(const char* bound, const char* q);

 private:
  // Whether the byte at p is a stop; if so it becomes the last stop.
  bool StopAt(const char* p);

  const char* begin_;
  const char* scanned_;          // every byte before this has been looked at
  const char* stop_ = nullptr;   // the last stop before scanned_
  const char* start_ = nullptr;  // the address start that stop gives (null: none)
};

}  // namespace zanbo
