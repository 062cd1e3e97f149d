#include "mirror/MirrorPath.h"

#include "crawl/DiskName.h"
#include "crawl/SaveLayout.h"
#include "mirror/MirrorAddress.h"

namespace zanbo::mirror {
namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c | 0x20 : c) != suffix[i]) return false;
  }
  return true;
}

// ".css" of "s.css": letters and digits after the last dot, empty when there are none.
std::string_view ExtensionOfName(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
  for (char c : name.substr(dot + 1))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
  return name.substr(dot);
}

}  // namespace

std::string DiskComponent(std::string_view encoded) {
  return FitFileName(DiskNameFromAddressPart(encoded));
}

std::string HostFolder(std::string_view authority) {
  std::string name(authority);
  for (char& c : name)
    if (c == ':') c = '_';
  return DiskComponent(name);
}

std::string MirrorPathOf(std::string_view canonicalAddress, bool html) {
  AddressParts parts;
  if (!SplitAddress(canonicalAddress, &parts)) return "";
  std::string path = HostFolder(parts.authority);
  std::string_view rest(parts.path);
  size_t lastSlash = rest.rfind('/');
  for (size_t i = 1; i <= lastSlash;) {
    size_t slash = rest.find('/', i);
    if (slash > i) (path += '/') += DiskComponent(rest.substr(i, slash - i));
    i = slash + 1;
  }
  std::string name(rest.substr(lastSlash + 1));
  if (name.empty()) name = "index.html";
  if (parts.hasQuery) {
    // The query goes into the name, and a file's type stays at its end (a page's is added
    // below): a browser reading the copy from disk knows a stylesheet or a picture by it
    // ("s.css?v=2" -> "s.css@v=2.css").
    const std::string extension(html ? "" : ExtensionOfName(name));
    (name += '@') += parts.query;
    name += extension;
  }
  if (html && !EndsWithNoCase(name, ".html") && !EndsWithNoCase(name, ".htm")) name += ".html";
  return path + "/" + DiskComponent(name);
}

}  // namespace zanbo::mirror
