#include "crawl/SaveLayout.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "crawl/Address.h"
#include "crawl/AddressStartFinder.h"
#include "crawl/CrawlState.h"
#include "crawl/DiskName.h"
#include "crawl/LinkBase.h"
#include "crawl/LinkScheme.h"
#include "crawl/Log.h"
#include "crawl/TextMatch.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"

namespace zanbo {
namespace {

bool IsAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

const std::string& CurrentTopFolder() {
  return g_classifyByType ? TypeTopFolder() : SiteTopFolder();
}

// In the mirror the site's folder is its host's folder, directly in the save folder.
std::string SiteFolderPath() {
  if (g_mirrorLayout) return g_saveRoot + "/" + g_siteFolder;
  return g_saveRoot + "/" + SiteTopFolder() + "/" + g_siteFolder;
}

const char* KindOfDottedExtension(const char* q) {
  if (StartsWithAny(q, patterns::kMusicDottedList)) return "music";
  if (StartsWithAny(q, patterns::kFlashDottedList)) return "flash";
  if (StartsWithAny(q, patterns::kVideoDottedList)) return "movie";
  if (StartsWithAny(q, patterns::kPicturesDottedList)) return "picture";
  return "css";
}

// The longest name of one path component on disk, in bytes once converted.
constexpr size_t kComponentLimit = 255;

// No GBK byte takes more than three once converted: most names need no closer look.
bool SurelyFits(size_t gbkBytes) { return gbkBytes * 3 <= kComponentLimit; }

// The localisable extensions, and the video ones that stay unchanged but are numbered as
// the resource scan numbers them ("rmvb" before "rm": the longer one wins a tie).
const char kUnlocalisedVideo[] = ".rmvb\3.rm\3.mov\3.avi";
const std::string kWriterExtensionsText =
    std::string(patterns::kLocalisableDotted) + ETX + kUnlocalisedVideo;
const PatternList kWriterExtensions(kWriterExtensionsText.c_str());
const PatternList kUnlocalisedVideoList(kUnlocalisedVideo);
const PatternList kImportedStylesheet(".css");

class LocalisingWriter {
 public:
  LocalisingWriter(File* file, bool stylesheet, const char* text, const char* address)
      : file_(file), stylesheet_(stylesheet), address_(address), addressStarts_(text) {}

  size_t Run(char* text) {
    const char* start = text;
    int n = 0;
    for (char* q = FindAny(text, kWriterExtensions, &n); q;) {
      // A letter or digit after it means no extension (.jsp, .json), as for the scan.
      if (IsAlnum(q[n])) {
        q = FindAny(q + 1, kWriterExtensions, &n);
        continue;
      }
      if (kUnlocalisedVideoList.MatchAt(q)) {
        if (const char* s = addressStarts_.Find(start, q); s && IsLink(s, q, n))
          counters_.Next("movie");
        q = FindAny(q + n, kWriterExtensions, &n);
        continue;
      }
      BlankDottedTail(q, n);
      const char* s = addressStarts_.Find(start, q);
      if (s) {
        if (s[1] == ' ') ++s;
        if (s[0] == '=' || s[1] == '"') ++s;
      }
      if (s && IsLink(s, q, n)) {
        if (!Write(start, s - start)) return 0;
        start = WriteLocalName(s, q, n);
        if (!start) return 0;
      }
      if (!q[n]) break;
      q = FindAny(q + 4, kWriterExtensions, &n);
    }
    if (!Write(start, std::strlen(start))) return 0;
    return written_;
  }

 private:
  // Counted and rewritten only where the resource scan fetches, so the numbers agree.
  static bool IsLink(const char* s, const char* q, int n) {
    while (s < q && (*s == ' ' || *s == '=' || *s == '"')) ++s;
    return IsResourceLink(std::string_view(s, q + n - s));
  }

  // a.jpg.php is treated as a.jpg followed by blanks.
  static void BlankDottedTail(char* q, int n) {
    char* p = q + n;
    if (*p != '.') return;
    *p++ = ' ';
    while (p < q + 23 && IsAlnum(*p)) *p++ = ' ';
  }

  // After the last "/" or double quote between s and q: where the remote name begins.
  static const char* FileNameStart(const char* s, const char* q) {
    for (const char* p = q - 1; p >= s; --p)
      if (*p == '/' || *p == '"') return p + 1;
    return s;
  }

  // Writes "kind\N_" ("N_" without a kind; a link relative to the saved page, so it keeps
  // "\"), after which the remote name follows unchanged when it is the link of the file the
  // downloader saves. Any other name (percent-encoded, raw characters, too long for the disk)
  // is written as the link of that file. Returns where the text goes on, null when a write
  // failed.
  const char* WriteLocalPrefix(const char* kind, int number, const char* name, const char* end) {
    char prefix[32];
    char* at = prefix;
    if (*kind) {
      at = ::stpcpy(prefix, kind);
      *at++ = '\\';
    }
    size_t kindEnd = at - prefix;
    at = std::to_chars(at, prefix + sizeof prefix - 1, number).ptr;
    *at++ = '_';
    size_t prefixEnd = at - prefix;
    std::string_view raw(name, end - name);
    if (IsPlainName(raw) && SurelyFits(prefixEnd - kindEnd + raw.size()))
      return Write(prefix, prefixEnd) ? name : nullptr;
    std::string link = LinkTextOfDiskName(ResourceFileName(number, DiskNameFromAddressPart(raw)));
    if (std::string_view(link).substr(prefixEnd - kindEnd) == raw)
      return Write(prefix, prefixEnd) ? name : nullptr;
    if (kindEnd && !Write(prefix, kindEnd)) return nullptr;
    return Write(link.data(), link.size()) ? end : nullptr;
  }

  // A name that is its own file name and its own link: printable ASCII that no decoding,
  // escaping or neutralising changes.
  static bool IsPlainName(std::string_view raw) {
    for (unsigned char c : raw)
      if (c <= 0x20 || c >= 0x7F || std::strchr("%#?\"'<>\\", c)) return false;
    return true;
  }

  const char* WriteLocalName(const char* s, const char* q, int n) {
    const char* name = FileNameStart(s, q);
    if (stylesheet_ &&
        (StartsWithAny(q, patterns::kPicturesDottedList) || kImportedStylesheet.MatchAt(q) == n)) {
      // Numbered by the entry's place in the shared list, which is the number the picture
      // dispatcher saves it under, also when several stylesheets of a page name pictures.
      // A stylesheet's links name files relative to the stylesheet, and what it imports is
      // saved beside it like its pictures.
      std::string entry(s, q + n);
      if (address_) entry = ResolveAgainst(entry, address_);
      entry += ETX;
      int number = 0;
      if (g_cssImageList.AppendIfAbsent(entry, &number) == EtxList::Append::Full) number = 0;
      return WriteLocalPrefix("", number, name, q + n);
    }
    const char* kind = KindOfDottedExtension(q);
    return WriteLocalPrefix(kind, counters_.Next(kind), name, q + n);
  }

  bool Write(const char* data, size_t n) {
    size_t done = n ? file_->Write(std::string_view(data, n)) : 0;
    written_ += done;
    return done > 0;
  }

  struct Counters {
    int css = 1, picture = 1, music = 1, flash = 1, movie = 1;
    int Next(const char* kind) {
      int& c = !std::strcmp(kind, "picture") ? picture
               : !std::strcmp(kind, "music") ? music
               : !std::strcmp(kind, "flash") ? flash
               : !std::strcmp(kind, "movie") ? movie
                                             : css;
      return c++;
    }
  };

  File* file_;
  bool stylesheet_;
  const char* address_;
  AddressStartFinder addressStarts_;
  Counters counters_;
  size_t written_ = 0;
};

}  // namespace

const std::string& SiteTopFolder() {
  static const std::string name = Gbk("Zanbo网站保存");
  return name;
}

const std::string& TypeTopFolder() {
  static const std::string name = Gbk("Zanbo网站分类");
  return name;
}

void EnsureFolder(const char* site, const char* kind) {
  std::string path = g_saveRoot + "/" + CurrentTopFolder();
  if (site && *site) path += "/" + SafeComponent(site);
  if (kind && *kind) path += "/" + SafeComponent(kind);
  if (!PathExists(path)) MakeFolder(path);
}

void AppendRecordHeaders(const char* address) {
  std::string time = FormatLocalTime(Gbk("%Y年 %m月 %d日 %H时 %M分 %S秒"), NowSeconds());
  std::string header = Gbk("网页url：") + address + "\n" + Gbk("时间：") + time + "\n";
  AppendToRecordFiles(header);
}

std::string TextFolderPath() {
  if (g_mirrorLayout) return g_saveRoot + "/" + MirrorTextFolder() + "/" + g_siteFolder;
  if (g_classifyByType) return g_saveRoot + "/" + TypeTopFolder() + "/text";
  return SiteFolderPath() + "/text";
}

const std::string& MirrorTextFolder() {
  static const std::string name = Gbk("网页文本");
  return name;
}

std::string DownloadRecordPath() { return SiteFolderPath() + "/" + Gbk("下载记录.txt"); }

std::string SaveRecordPath() { return SiteFolderPath() + "/" + Gbk("保存记录.txt"); }

std::string RecordFileText(std::string_view gbkText) { return GbkToUtf8(gbkText); }

std::string ResultFolderPath(const std::string& saveRoot, bool byType, bool mirror) {
  if (mirror) return *g_siteFolder ? saveRoot + "/" + g_siteFolder : saveRoot;
  if (byType) return saveRoot + "/" + TypeTopFolder();
  std::string path = saveRoot + "/" + SiteTopFolder();
  if (*g_siteFolder) path += "/" + std::string(g_siteFolder);
  return path;
}

std::string JobFolderPath(const char* address) {
  if (g_classifyByType) return g_saveRoot + "/" + TypeTopFolder();
  char site[kHostSize];
  CopyField(site, kHostSize, SiteNameOfPage(address).c_str());
  char folder[kSiteFolderSize];
  CopyField(folder, kSiteFolderSize, SafeComponent(site).c_str());
  std::string path = g_saveRoot + "/" + SiteTopFolder();
  return *folder ? path + "/" + folder : path;
}

std::string FitFileName(const std::string& name, size_t keep, size_t reserve) {
  if (SurelyFits(name.size() + reserve)) return name;
  // The converted size of each GBK character, in the order of the name.
  std::vector<std::pair<size_t, size_t>> chars;  // (bytes in the name, bytes on disk)
  size_t nativeSize = 0;
  for (size_t i = 0; i < name.size();) {
    unsigned char c = name[i];
    size_t bytes = c >= 0x81 && c <= 0xFE && i + 1 < name.size() ? 2 : 1;
    size_t native = c < 0x80 ? 1 : GbkToUtf8(std::string_view(name).substr(i, bytes)).size();
    chars.emplace_back(bytes, native);
    nativeSize += native;
    i += bytes;
  }
  if (nativeSize + reserve <= kComponentLimit) return name;

  constexpr size_t kLongestKeptExtension = 32;
  keep = std::min(keep, name.size());
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < keep || name.size() - dot > kLongestKeptExtension)
    dot = name.size();
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char mark[16];
  std::snprintf(mark, sizeof mark, "~%08x", hash);

  // Everything but the stem's end counts against the limit; the stem keeps whole
  // characters while they fit.
  size_t fixed = std::strlen(mark) + reserve;
  size_t at = 0, stemEnd = 0;
  for (const auto& [bytes, native] : chars) {
    if (at < keep || at >= dot) fixed += native;
    at += bytes;
  }
  at = 0;
  for (const auto& [bytes, native] : chars) {
    if (at >= keep && at < dot) {
      if (fixed + native > kComponentLimit) break;
      fixed += native;
    }
    at += bytes;
    if (at <= dot) stemEnd = at;
  }
  stemEnd = std::max(stemEnd, keep);
  return name.substr(0, stemEnd) + mark + name.substr(dot);
}

std::string ResourceFileName(int seq, const std::string& name) {
  std::string number = std::to_string(seq) + "_";
  return FitFileName(number + name, number.size());
}

std::string ResourcePath(const char* kind, int seq, const std::string& fileName) {
  std::string folder = g_classifyByType ? g_saveRoot + "/" + TypeTopFolder() : SiteFolderPath();
  return folder + "/" + kind + "/" + ResourceFileName(seq, fileName);
}

std::string PartialPath(const std::string& target) {
  static std::atomic<uint32_t> next{0};
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  return folder + ".zanbo" + std::to_string(::getpid()) + "_" + std::to_string(++next) + ".part";
}

std::string CollisionFreePath(const std::string& firstPath) {
  if (!PathExists(firstPath)) return firstPath;
  size_t dot = firstPath.rfind('.');
  size_t slash = firstPath.rfind('/');
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                      dot + 1 < firstPath.size();
  std::string stem = hasExtension ? firstPath.substr(0, dot) : firstPath;
  std::string extension = hasExtension ? firstPath.substr(dot) : "";
  for (int k = 1;; ++k) {
    std::string candidate = stem + "_" + std::to_string(k) + extension;
    if (!PathExists(candidate)) return candidate;
  }
}

size_t WritePageLocalised(char* text, File* file, bool stylesheet, const char* address) {
  if (!text || !file || !file->IsOpen()) return 0;
  return LocalisingWriter(file, stylesheet, text, address).Run(text);
}

}  // namespace zanbo
