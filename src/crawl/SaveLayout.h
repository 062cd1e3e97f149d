// Where a job's files go: the two layouts under g_saveRoot (by site, by resource type), the
// kind folders, the record files, and the localising writer that points a saved page's
// resource links at the local copies.
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

class File;

const std::string& SiteTopFolder();  // "Zanbo网站保存" in GBK
const std::string& TypeTopFolder();  // "Zanbo网站分类" in GBK

// Makes g_saveRoot/<top of the current layout>[/site][/kind] when nothing exists there (one
// level: the callers make the levels top down). Never reports failure.
void EnsureFolder(const char* site, const char* kind);

// The page header of the two record files ("网页url：..." and the time).
void AppendRecordHeaders(const char* address);
// The folder of a page's text: the kind folder "text", or in the mirror a folder of its
// own beside the host folders, so the texts do not mix into the browsable copy.
std::string TextFolderPath();
const std::string& MirrorTextFolder();  // "网页文本" in GBK

std::string DownloadRecordPath();  // the by-site "下载记录.txt" of g_siteFolder
std::string SaveRecordPath();      // the by-site "保存记录.txt" of g_siteFolder
// The bytes a record file stores for a GBK text: record files are read by people, so they
// are written the system's way, UTF-8 with LF line ends (appended as binary).
std::string RecordFileText(std::string_view gbkText);
// The folder the result command opens for a save root and layout: by type the whole type
// tree, by site the folder of g_siteFolder (the top folder when there is none yet), in the
// mirror the host folder of g_siteFolder (the save folder when there is none yet).
std::string ResultFolderPath(const std::string& saveRoot, bool byType, bool mirror = false);
// The folder a job for this address saves into, named as its page thread will name it: by
// type the type tree, by site the folder of the page's site (SiteNameOfPage).
std::string JobFolderPath(const char* address);
// A file name that fits one path component on disk (255 bytes once converted). A longer
// one keeps its first keep bytes (a number), its extension and room for reserve more bytes
// (a collision suffix); it loses the end of its stem and gains "~" and a hash of the whole
// name, so that different long names stay different.
std::string FitFileName(const std::string& name, size_t keep = 0, size_t reserve = 0);
// What CollisionFreePath may add to a name ("_" and a number).
constexpr size_t kCollisionSuffixRoom = 8;
// "<seq>_<name>" as a resource is saved and a localised page links to it; name must be a
// safe component.
std::string ResourceFileName(int seq, const std::string& name);
// The saved file of a resource: <layout>/<kind>/<ResourceFileName>.
std::string ResourcePath(const char* kind, int seq, const std::string& fileName);
// A short name beside target, unique in this process, for writing a download until it is
// complete.
std::string PartialPath(const std::string& target);

// firstPath when nothing exists there, else the first free name_1.ext, name_2.ext, ...
// (name_1 ... when the last "." is not inside the file name).
std::string CollisionFreePath(const std::string& firstPath);

// Writes a zero-terminated text to file with its resource links rewritten to local names
// (pages: "picture\1_a.jpg"; stylesheets: "1_bg.png" and "2_more.css", recording the
// pictures and imported stylesheets in g_cssImageList, resolved against the stylesheet's
// own address when one is given, else as written). Modifies the text in place (dotted
// tails after an extension become blanks). Returns the bytes written, or 0 when any write
// wrote nothing.
size_t WritePageLocalised(char* text, File* file, bool stylesheet, const char* address = nullptr);

}  // namespace zanbo
