#include "crawl/TextExtractor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "crawl/CrawlState.h"
#include "crawl/DiskName.h"
#include "crawl/FailureReport.h"
#include "crawl/Log.h"
#include "crawl/PageCharset.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextMatch.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"

namespace zanbo {
namespace {

constexpr size_t kBlockSize = 5120;

// Collects the text in blocks of kBlockSize and writes each full block in UTF-8.
class TextBlocks {
 public:
  TextBlocks(File* file, const std::string& charset) : file_(file), decoder_(charset) {}

  void Append(char c) { block_[used_++] = c; }
  char Last() const { return used_ ? block_[used_ - 1] : '\0'; }
  bool Full() const { return used_ == kBlockSize; }
  // Writes what is collected (with a character cut at the end of the text when last);
  // false when nothing could be written.
  bool Flush(bool last = false) {
    utf8_.clear();
    decoder_.Decode(std::string_view(block_, used_), utf8_);
    if (last) decoder_.Finish(utf8_);
    size_t n = 0;
    RunEffect([&] {
      n = utf8_.empty() ? 0 : file_->Write(utf8_);
      if (!file_->Flush()) n = 0;
    });
    written_ += n;
    // A block that holds only the start of a character has written nothing yet, rightly.
    bool held = utf8_.empty() && used_ > 0 && !last;
    used_ = 0;
    return n > 0 || held;
  }
  size_t Written() const { return written_; }

 private:
  File* file_;
  Utf8Decoder decoder_;
  std::string utf8_;
  char block_[kBlockSize];
  size_t used_ = 0;
  size_t written_ = 0;
};

const PatternList kScriptStart("<script");
const PatternList kStyleStart("<style");
const PatternList kRowEnd("</tr>");
const PatternList kBreak("<br>");
const PatternList kParagraph("<p>");

// Skips a script or style element; null when it is not closed.
const char* SkipElement(const char* q, const char* closeTag) {
  const char* close = FindNoCase(q, closeTag);
  return close ? close + std::strlen(closeTag) : nullptr;
}

// Converts the page; false at an unterminated script, style, entity or tag.
bool Convert(const char* page, TextBlocks& out) {
  const char* const end = page + kPageBufferSize;
  const char* q = page;
  while (q < end && *q) {
    if (CurrentThreadCancelled()) return false;
    if (*q == '<' && StartsWithAny(q, kScriptStart) > 0) {
      if (!(q = SkipElement(q, "</script>"))) return false;
    } else if (*q == '<' && StartsWithAny(q, kStyleStart) > 0) {
      if (!(q = SkipElement(q, "</style>"))) return false;
    } else if (*q == '&') {
      if (std::strncmp(q + 1, "nbsp;", 5) == 0) {
        out.Append(' ');
        q += 6;
      } else {
        const char* semicolon = std::strchr(q, ';');
        if (!semicolon) return false;
        q = semicolon + 1;
      }
    } else if (*q == '<') {
      const char* close = std::strchr(q, '>');
      if (!close) return false;
      bool lineBreak = (close - q == 4 && kRowEnd.MatchAt(q)) ||
                       (close - q == 3 && kBreak.MatchAt(q)) ||
                       (close - q == 2 && kParagraph.MatchAt(q));
      out.Append(lineBreak ? '\n' : ' ');
      q = close + 1;
    } else if (*q == '\n') {
      ++q;
    } else {
      if (!(*q == ' ' && out.Last() == ' ')) out.Append(*q);
      ++q;
    }
    if (out.Last() == '\n')
      while (q < end && (*q == ' ' || *q == '\n' || *q == '\r')) ++q;
    if (out.Full() && !out.Flush()) return false;
  }
  return true;
}

}  // namespace

size_t WritePageText(const char* page, File* file, const std::string& charset) {
  TextBlocks out(file, charset);
  if (!Convert(page, out)) return 0;
  // A text that ends exactly on a block boundary was written whole: it still counts.
  out.Flush(true);
  return out.Written();
}

std::string TextFileName(const char* address) {
  std::string name;
  int n = StartsWithAny(address, patterns::kSchemesList);
  long length = address ? static_cast<long>(std::strlen(address)) : 0;
  if (n >= 7 && n < length - 1) {
    std::string rest(address + n);
    size_t slash = rest.rfind('/');
    name = slash == std::string::npos || slash + 1 == rest.size() ? Gbk("网页文本.txt")
                                                                  : rest.substr(slash + 1);
  }
  if (name.empty()) return "index";
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0)
    return FitFileName(DiskNameFromAddressPart(name.substr(0, dot)), 0,
                       std::strlen(".txt") + kCollisionSuffixRoom);
  return Gbk("网页文本");
}

int TextExtractThread(CrawlTask* task) {
  if (!task || !*task->url || !task->owner) return 0;
  if (!g_evTextGo.Wait(10000)) return 0;
  BufferRef page = PageBuffer();
  if (!page || !page->data()[0]) return 0;
  return SavePageText(page->data(), task->url, task->owner, g_pageContentType, g_pageTextPath);
}

int SavePageText(const char* page, const char* url, GrabberWindow* owner,
                 const std::string& contentType, std::string path) {
  AppendLog(owner, Gbk("正在保存：") + url + Gbk("的文本"), LogPane::Download);
  if (path.empty()) {
    // "?" goes from the file's own name only: the folders are the ones the page was saved in.
    std::string name = TextFileName(url);
    name.erase(std::remove(name.begin(), name.end(), '?'), name.end());
    path = CollisionFreePath(TextFolderPath() + "/" + name + ".txt");
  }

  // Texts are read by people: UTF-8 with LF line ends, whatever the page's charset.
  const std::string charset = PageCharset(contentType, std::string_view(page, std::strlen(page)));
  File file;
  int error = 0;
  RunEffect([&] {
    MakeFolderTree(path.substr(0, path.rfind('/')));
    file = File(path, File::Mode::Write, false);
    error = errno;
  });
  if (!file.IsOpen()) {
    ReportFailure(owner, "文本保存", WriteFailure(error), path);
    return 1;
  }
  // A byte-order mark names the charset; it is no part of the text.
  const char* text = page;
  if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
  size_t written = WritePageText(text, &file, charset);
  error = errno;
  if (!file.Close() && !CurrentThreadCancelled()) {
    // Cut by the disk: no part of it stays under its name.
    RemoveFile(path);
    ReportFailure(owner, "文本保存", WriteFailure(error), path);
    return 0;
  }
  if (!written) return 0;
  RunEffect([] { ++g_filesSaved; });
  AppendLog(owner, Gbk("保存到：") + path, LogPane::Save);
  AppendLog(owner, Gbk("网页文本下载完成"), LogPane::Download);
  return 1;
}

}  // namespace zanbo
