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
  if (parts.hasQuery) (name += '@') += parts.query;
  if (html && !EndsWithNoCase(name, ".html") && !EndsWithNoCase(name, ".htm")) name += ".html";
  return path + "/" + DiskComponent(name);
}

}  // namespace zanbo::mirror
