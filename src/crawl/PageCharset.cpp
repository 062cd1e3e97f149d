#include "crawl/PageCharset.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>

#include "platform/Charset.h"

namespace zanbo {
namespace {

// A declaration later than this is not looked for; browsers look at the first 1,024 bytes,
// but pages with long titles or scripts before their <meta> are common.
constexpr size_t kMetaScanBytes = 8192;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsLabelChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
         c == ':';
}

// The label after "charset" in text ("charset = 'gbk'"), lowercased; empty when none.
std::string LabelAfterCharset(std::string_view lowered) {
  for (size_t at = lowered.find("charset"); at != std::string_view::npos;
       at = lowered.find("charset", at + 1)) {
    size_t p = at + 7;
    while (p < lowered.size() && lowered[p] == ' ') ++p;
    if (p >= lowered.size() || lowered[p] != '=') continue;
    ++p;
    while (p < lowered.size() && (lowered[p] == ' ' || lowered[p] == '"' || lowered[p] == '\''))
      ++p;
    size_t end = p;
    while (end < lowered.size() && IsLabelChar(lowered[end])) ++end;
    if (end > p) return std::string(lowered.substr(p, end - p));
  }
  return {};
}

// The label of the first <meta> that declares one.
std::string MetaLabel(std::string_view page) {
  std::string head = Lower(page.substr(0, std::min(page.size(), kMetaScanBytes)));
  for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
    size_t end = head.find('>', at);
    std::string label = LabelAfterCharset(
        std::string_view(head).substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (!label.empty()) return label;
  }
  return {};
}

bool Known(const std::string& name) {
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

// The iconv name for a label; empty when iconv does not know it.
std::string CharsetOfLabel(const std::string& label) {
  if (label.empty()) return {};
  if (label == "utf-8" || label == "utf8") return "UTF-8";
  if (label == "gbk" || label == "gb2312" || label == "gb18030" || label == "x-gbk" ||
      label == "gb_2312-80" || label == "csgb2312" || label == "chinese")
    return "GB18030";
  // A page that reached us as bytes of ASCII tags is not UTF-16, whatever it says.
  if (label.starts_with("utf-16") || label.starts_with("unicode")) return "UTF-8";
  std::string name = label;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Known(name) ? name : std::string();
}

}  // namespace

std::string PageCharset(std::string_view contentType, std::string_view page) {
  if (page.starts_with("\xEF\xBB\xBF")) return "UTF-8";
  if (page.starts_with("\xFF\xFE")) return "UTF-16LE";
  if (page.starts_with("\xFE\xFF")) return "UTF-16BE";
  std::string charset = CharsetOfLabel(LabelAfterCharset(Lower(contentType)));
  if (charset.empty()) charset = CharsetOfLabel(MetaLabel(page));
  if (!charset.empty()) return charset;
  return IsValidUtf8(page, true) ? "UTF-8" : "GB18030";
}

}  // namespace zanbo
