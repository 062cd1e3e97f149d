/*
 * Checks that a saved mirror can be browsed offline. CheckOffline feeds each saved page or
 * stylesheet to one OfflineTally, which reads the file, keeps the links a browser resolves beside
 * the document and tests each named file on disk. BeginDocument must come before that document's
 * CheckLink calls, since it sets the folder the links resolve from. The existence cache and the
 * figures span all documents.
 */
#include "mirror/OfflineCheck.h"

#include <sys/stat.h>

#include <cstdio>

#include "mirror/HtmlLinks.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/PercentEscape.h"
#include "platform/TextFile.h"

namespace zanbo::mirror {
namespace {

// A link that a browser reads as a file beside the page: no scheme, not "//host", not a
// bare fragment or empty.
bool IsLocal(std::string_view link) {
  if (link.empty() || link[0] == '#' || link[0] == '?' || link.starts_with("//")) return false;
  size_t colon = link.find(':');
  // A colon counts as a scheme only when no "/", "?" or "#" comes before it: "mailto:x" is not
  // local, but "img/a:b.png" is.
  return colon == std::string_view::npos || link.find_first_of("/?#") < colon;
}

std::string Trimmed(std::string_view link) {
  size_t first = 0, last = link.size();
  while (first < last && static_cast<unsigned char>(link[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(link[last - 1]) <= 0x20) --last;
  return std::string(link.substr(first, last - first));
}

// The native path a local link names, from the native folder of its document, into path.
void NativeTarget(const std::string& nativeFolder, std::string_view link, std::string& path) {
  // Query and fragment name no file. A valid %XX escape becomes its byte, so "a%20b.html" gives "a
  // b.html"; a "%" not followed by two hex digits stays as written.
  link = link.substr(0, link.find_first_of("?#"));
  path.assign(nativeFolder);
  path += '/';
  for (size_t i = 0; i < link.size(); ++i) {
    int high, low;
    if (link[i] == '%' && i + 2 < link.size() && (high = HexDigitValue(link[i + 1])) >= 0 &&
        (low = HexDigitValue(link[i + 2])) >= 0) {
      path += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      path += link[i];
    }
  }
}

}  // namespace

void OfflineTally::BeginDocument(const CheckedDocument& document) {
  if (document.page) ++figures_.pages;
  document_ = document.path;
  std::string native = NativePath(document.path);
  // The folder is everything before the last "/" of the native path.
  nativeFolder_ = native.substr(0, native.rfind('/'));
}

void OfflineTally::CheckLink(std::string_view link) {
  ++figures_.links;
  NativeTarget(nativeFolder_, link, target_);
  // Each target is stat'ed once per run; any existing entry, a folder included, counts as present.
  auto known = onDisk_.find(target_);
  if (known == onDisk_.end()) {
    struct stat st;
    known = onDisk_.emplace(target_, ::stat(target_.c_str(), &st) == 0).first;
  }
  if (known->second) return;
  ++figures_.broken;
  broken_.push_back({document_, std::string(link), Gbk("文件不存在")});
}

void OfflineTally::CheckSavedDocument(const CheckedDocument& document) {
  std::optional<std::string> text = ReadWholeFile(document.path);
  // Returning before BeginDocument leaves an unreadable document out of every figure.
  if (!text) return;
  BeginDocument(document);
  for (const FoundLink& link :
       document.page ? FindHtmlLinks(*text) : FindStylesheetLinks(*text)) {
    // Base links are neither counted nor checked.
    if (link.role == LinkRole::Base) continue;
    std::string value = Trimmed(link.value);
    if (IsLocal(value)) CheckLink(value);
  }
}

OfflineFigures CheckOffline(const std::vector<CheckedDocument>& documents,
                            std::vector<BrokenLink>* broken) {
  OfflineTally tally;
  for (const CheckedDocument& document : documents) tally.CheckSavedDocument(document);
  if (broken) *broken = std::move(tally.broken());
  return tally.figures();
}

std::string OfflineCheckLine(const OfflineFigures& figures) {
  char line[256];
  std::snprintf(line, sizeof line, Gbk("离线检查：%d个网页，%d个链接，%d个指向缺失的文件").c_str(),
                figures.pages, figures.links, figures.broken);
  return line;
}

}  // namespace zanbo::mirror
