#include "mirror/LinkRewriter.h"

#include <algorithm>

#include "crawl/SaveLayout.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/PercentEscape.h"
#include "platform/TextFile.h"

namespace zanbo::mirror {
namespace {

// Stricter than a page's link to a disk name: the link may stand bare in a url() or an
// unquoted attribute, and its first part must not read as a scheme.
bool KeptInPath(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$*+,;=@").find(static_cast<char>(c)) != std::string_view::npos;
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  for (size_t i = 0; i <= path.size();) {
    size_t slash = std::min(path.find('/', i), path.size());
    parts.push_back(path.substr(i, slash - i));
    i = slash + 1;
  }
  return parts;
}

// An address or fragment put where a link was: nothing in it may end the attribute or the
// url() it stands in.
std::string Escaped(std::string_view text, LinkContext context) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '(' ||
        c == ')')
      AppendPercentEscape(out, c);
    else if (c == '&' && context == LinkContext::HtmlAttribute)
      out += "&amp;";
    else
      out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

std::string RelativeLink(const std::string& fromFile, const std::string& toFile) {
  std::vector<std::string> from = Components(fromFile), to = Components(toFile);
  size_t common = 0;
  while (common + 1 < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string link;
  for (size_t i = common; i + 1 < from.size(); ++i) link += "../";
  for (size_t i = common; i < to.size(); ++i) {
    if (i > common) link += '/';
    for (unsigned char c : GbkToUtf8(to[i])) {
      if (KeptInPath(c))
        link += static_cast<char>(c);
      else
        AppendPercentEscape(link, c);
    }
  }
  return link;
}

bool RewriteDocument(const SavedDocument& document,
                     const std::function<std::string(const std::string& address)>& savedPathOf) {
  std::optional<std::string> text = ReadWholeFile(document.path);
  if (!text) return false;
  std::vector<const RecordedLink*> links;
  links.reserve(document.links.size());
  for (const RecordedLink& link : document.links) links.push_back(&link);
  std::stable_sort(links.begin(), links.end(), [](const RecordedLink* a, const RecordedLink* b) {
    return a->offset < b->offset;
  });
  std::string out;
  out.reserve(text->size() + text->size() / 8);
  size_t copied = 0;
  for (const RecordedLink* link : links) {
    if (link->offset < copied || link->offset + link->length > text->size()) continue;
    out.append(*text, copied, link->offset - copied);
    std::string local = link->base ? document.path : savedPathOf(link->target);
    if (!local.empty())
      out += RelativeLink(document.path, local);
    else
      out += Escaped(link->target, link->context);
    if (!link->fragment.empty() && !link->base)
      (out += '#') += Escaped(link->fragment, link->context);
    copied = link->offset + link->length;
  }
  out.append(*text, copied);
  if (out == *text) return true;
  // Renamed over the page once whole: a crash leaves the old page or the new one. No sync
  // per page: hundreds of them would cost seconds, and the old page is no more precious
  // than the new one.
  std::string temp = PartialPath(document.path);
  File file(temp, File::Mode::Write, false);
  bool whole = file.IsOpen() && file.Write(out) == out.size();
  whole = file.Close() && whole;
  if (whole && RenamePath(temp, document.path)) return true;
  RemoveFile(temp);
  return false;
}

}  // namespace zanbo::mirror
