#include "mirror/MirrorPath.h"

#include "crawl/SaveLayout.h"
#include "mirror/MirrorAddress.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"

namespace zanbo::mirror {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    int high, low;
    if (text[i] == '%' && i + 2 < text.size() && (high = HexValue(text[i + 1])) >= 0 &&
        (low = HexValue(text[i + 2])) >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c | 0x20 : c) != suffix[i]) return false;
  }
  return true;
}

// Decoded bytes as a GBK name whose disk form is those very bytes when they are UTF-8 (as
// addresses mostly are); other bytes above 0x7F, and control bytes, become "_".
std::string DecodedToGbk(const std::string& bytes) {
  std::string gbk = Utf8ToGbk(bytes);
  bool exact = GbkToUtf8(gbk) == bytes;
  std::string out;
  if (exact) {
    out = gbk;
  } else {
    out = bytes;
    for (char& c : out)
      if (static_cast<unsigned char>(c) >= 0x80) c = '_';
  }
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return out;
}

}  // namespace

std::string DiskComponent(std::string_view encoded) {
  return FitFileName(SafeComponent(DecodedToGbk(PercentDecoded(encoded))));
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
