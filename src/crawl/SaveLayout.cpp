#include "crawl/SaveLayout.h"

#include <charconv>
#include <cstring>

#include "crawl/AddressStartFinder.h"
#include "crawl/CrawlState.h"
#include "crawl/TextMatch.h"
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

std::string SiteFolderPath() { return g_saveRoot + "/" + SiteTopFolder() + "/" + g_siteFolder; }

const char* KindOfDottedExtension(const char* q) {
  if (StartsWithAny(q, patterns::kMusicDottedList)) return "music";
  if (StartsWithAny(q, patterns::kFlashDottedList)) return "flash";
  if (StartsWithAny(q, patterns::kVideoDottedList)) return "movie";
  if (StartsWithAny(q, patterns::kPicturesDottedList)) return "picture";
  return "css";
}

class LocalisingWriter {
 public:
  LocalisingWriter(File* file, bool stylesheet, const char* text)
      : file_(file), stylesheet_(stylesheet), addressStarts_(text) {}

  size_t Run(char* text) {
    const char* start = text;
    int n = 0;
    for (char* q = FindAny(text, patterns::kLocalisableDottedList, &n); q;) {
      BlankDottedTail(q, n);
      const char* s = addressStarts_.Find(start, q);
      if (s) {
        if (s[1] == ' ') ++s;
        if (s[0] == '=' || s[1] == '"') ++s;
        if (!Write(start, s - start)) return 0;
        if (!WritePrefix(s, q, n)) return 0;
        start = FileNameStart(s, q);
      }
      if (!q[n]) break;
      q = FindAny(q + 4, patterns::kLocalisableDottedList, &n);
    }
    if (!Write(start, std::strlen(start))) return 0;
    return written_;
  }

 private:
  // a.jpg.php is treated as a.jpg followed by blanks.
  static void BlankDottedTail(char* q, int n) {
    char* p = q + n;
    if (*p != '.') return;
    *p++ = ' ';
    while (p < q + 23 && IsAlnum(*p)) *p++ = ' ';
  }

  // After the last "/" or double quote between s and q, so the remote name is kept.
  static const char* FileNameStart(const char* s, const char* q) {
    for (const char* p = q - 1; p >= s; --p)
      if (*p == '/' || *p == '"') return p + 1;
    return s;
  }

  // "kind\N_" ("N_" without a kind): a link relative to the saved page, so it keeps "\".
  bool WriteNumberPrefix(const char* kind, int number) {
    char prefix[32];
    char* end = prefix;
    if (*kind) {
      end = ::stpcpy(prefix, kind);
      *end++ = '\\';
    }
    end = std::to_chars(end, prefix + sizeof prefix - 1, number).ptr;
    *end++ = '_';
    return Write(prefix, end - prefix);
  }

  bool WritePrefix(const char* s, const char* q, int n) {
    if (stylesheet_ && StartsWithAny(q, patterns::kPicturesDottedList)) {
      // Numbered by the entry's place in the shared list, which is the number the picture
      // dispatcher saves it under, also when several stylesheets of a page name pictures.
      std::string entry(s, q + n);
      entry += ETX;
      int number = 0;
      if (g_cssImageList.AppendIfAbsent(entry, &number) == EtxList::Append::Full) number = 0;
      return WriteNumberPrefix("", number);
    }
    const char* kind = KindOfDottedExtension(q);
    return WriteNumberPrefix(kind, counters_.Next(kind));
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

std::string DownloadRecordPath() { return SiteFolderPath() + "/" + Gbk("下载记录.txt"); }

std::string SaveRecordPath() { return SiteFolderPath() + "/" + Gbk("保存记录.txt"); }

std::string ResultFolderPath() {
  if (g_classifyByType) return g_saveRoot + "/" + TypeTopFolder();
  std::string path = g_saveRoot + "/" + SiteTopFolder();
  if (*g_siteFolder) path += "/" + std::string(g_siteFolder);
  return path;
}

std::string ResourcePath(const char* kind, int seq, const std::string& fileName) {
  std::string folder = g_classifyByType ? g_saveRoot + "/" + TypeTopFolder() : SiteFolderPath();
  return folder + "/" + kind + "/" + std::to_string(seq) + "_" + fileName;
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

size_t WritePageLocalised(char* text, File* file, bool stylesheet) {
  if (!text || !file || !file->IsOpen()) return 0;
  return LocalisingWriter(file, stylesheet, text).Run(text);
}

}  // namespace zanbo
