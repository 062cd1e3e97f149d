/*
 * Splits a list file into ETX-ended entries, reading ahead in blocks and limiting each entry to
 * the window counted from its start.
 */
#include "persist/EtxEntryReader.h"

#include <algorithm>

#include "crawl/CrawlState.h"

namespace zanbo {

EtxEntryReader::EtxEntryReader(std::string_view gbkPath, size_t window, int64_t startOffset)
    : file_(gbkPath, File::Mode::Read, false), window_(window), offset_(startOffset) {
  // A failed seek marks the end, so Next returns End at once.
  if (file_.IsOpen() && !file_.Seek(startOffset)) eof_ = true;
}

EtxEntryReader::Step EtxEntryReader::Next() {
  // Keep at least one window ahead, reading in large blocks rather than a window per entry.
  if (buffer_.size() - pos_ < window_ && !eof_) {
    buffer_.erase(0, pos_);
    pos_ = 0;
    size_t want = std::max<size_t>(window_, 65536);
    size_t have = buffer_.size();
    buffer_.resize(have + want);
    size_t got = 0;
    // Read may return fewer bytes than asked for, so it is repeated until the block is full or
    // nothing comes; a short block means end of file.
    for (size_t n; got < want && (n = file_.Read(buffer_.data() + have + got, want - got)) > 0;)
      got += n;
    buffer_.resize(have + got);
    eof_ = got < want;
  }
  // With a window of 256, an entry of up to 255 bytes has its ETX inside the window.
  std::string_view ahead(buffer_.data() + pos_, std::min(buffer_.size() - pos_, window_));
  if (ahead.empty()) return Step::End;
  size_t etx = ahead.find(ETX);
  if (etx == std::string_view::npos) return Step::Unterminated;
  entry_.assign(ahead.substr(0, etx));
  entryStart_ = offset_;
  pos_ += etx + 1;
  offset_ += static_cast<int64_t>(etx) + 1;
  return Step::Entry;
}

}  // namespace zanbo
