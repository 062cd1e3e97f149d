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

// Put in the document's place once whole: a crash leaves the old document or the new one.
// No sync per document: hundreds of them would cost seconds, and the old document is no
// more precious than the new one.
bool ReplaceDocument(const std::string& path, const std::string& content) {
  std::string temp = PartialPath(path);
  File file(temp, File::Mode::Write, false);
  bool whole = file.IsOpen() && file.Write(content) == content.size();
  whole = file.Close() && whole;
  if (whole && ReplaceWithPath(temp, path)) return true;
  RemoveFile(temp);
  return false;
}

}  // namespace

std::string RelativeLink(const std::string& fromFile, const std::string& toFile) {
  // The folders both paths share, whole components only.
  size_t common = 0;
  for (size_t i = 0; i < fromFile.size() && i < toFile.size() && fromFile[i] == toFile[i]; ++i)
    if (fromFile[i] == '/') common = i + 1;
  std::string link;
  for (size_t i = common; i < fromFile.size(); ++i)
    if (fromFile[i] == '/') link += "../";
  // "/" is never a byte of a GBK character: the rest converts as one piece.
  for (unsigned char c : GbkToUtf8(std::string_view(toFile).substr(common))) {
    if (KeptInPath(c) || c == '/')
      link += static_cast<char>(c);
    else
      AppendPercentEscape(link, c);
  }
  return link;
}

bool RewriteDocument(const SavedDocument& document, const LinkTargets& targets,
                     OfflineTally& tally) {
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
  struct Span {
    size_t offset, length;
  };
  std::vector<Span> local;  // in out
  size_t copied = 0;
  for (const RecordedLink* link : links) {
    if (link->offset < copied || link->offset + link->length > text->size() ||
        (!link->base && link->target >= targets.addresses.size()))
      continue;
    out.append(*text, copied, link->offset - copied);
    if (link->base) {
      out += RelativeLink(document.path, document.path);
    } else if (const std::string& saved = targets.savedPaths[link->target]; !saved.empty()) {
      size_t at = out.size();
      out += RelativeLink(document.path, saved);
      local.push_back({at, out.size() - at});
    } else {
      out += Escaped(targets.addresses[link->target], link->context);
    }
    if (!link->fragment.empty() && !link->base)
      (out += '#') += Escaped(link->fragment, link->context);
    copied = link->offset + link->length;
  }
  out.append(*text, copied);
  if (out != *text && !ReplaceDocument(document.path, out)) {
    tally.CheckSavedDocument({document.path, document.page});
    return false;
  }
  tally.BeginDocument({document.path, document.page});
  for (const Span& span : local)
    tally.CheckLink(std::string_view(out).substr(span.offset, span.length));
  return true;
}

}  // namespace zanbo::mirror
