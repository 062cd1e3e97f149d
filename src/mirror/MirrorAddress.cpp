/*
 * Turns links and addresses into the single canonical http(s) form the mirror keys on. CleanLink
 * trims blanks and control bytes from the ends, drops tabs and line breaks and reads "\" as "/";
 * SplitAddress breaks an absolute address into lower-cased scheme and authority, a path without
 * dot segments and a query, dropping the fragment; CanonicalAddress joins these again with blanks
 * and control bytes percent-encoded. LinkResolver splits its base once, then builds an absolute
 * address for each kind of relative link and canonicalizes it, caching the result per cleaned
 * link.
 */
#include "mirror/MirrorAddress.h"

#include "crawl/DotSegments.h"
#include "platform/PercentEscape.h"

namespace zanbo::mirror {
namespace {

bool IsBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Only the text is lowered, so the prefix must already be lower-case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != prefix[i]) return false;
  return true;
}

// Only blanks and control bytes are escaped; "%", "#" and bytes above 0x7F pass through unchanged.
void AppendEncoded(std::string& out, std::string_view text) {
  for (unsigned char c : text) {
    if (IsBlankOrControl(c))
      AppendPercentEscape(out, c);
    else
      out += static_cast<char>(c);
  }
}

// The link as a browser takes it: no blanks around it, no tabs or line breaks in it, "\" as
// "/" (http and https only, the only schemes the mirror follows).
void CleanLink(std::string_view link, std::string& out) {
  size_t first = 0, last = link.size();
  while (first < last && IsBlankOrControl(link[first])) ++first;
  while (last > first && IsBlankOrControl(link[last - 1])) --last;
  out.clear();
  for (size_t i = first; i < last; ++i) {
    char c = link[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    out += c == '\\' ? '/' : c;
  }
}

// The scheme of a link ("mailto" of "mailto:x"), empty when it has none.
std::string_view SchemeOf(std::string_view link) {
  // The first byte must be a letter and later ones letters, digits, "+", "-" or "."; any other
  // byte before a ":" means no scheme, so "a/b:c" gives empty, and a leading ":" gives empty too.
  for (size_t i = 0; i < link.size(); ++i) {
    char c = Lower(link[i]);
    bool letter = c >= 'a' && c <= 'z';
    if (c == ':') return i > 0 ? link.substr(0, i) : std::string_view();
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
      return {};
  }
  return {};
}

}  // namespace

bool SplitAddress(std::string_view address, AddressParts* parts) {
  size_t schemeEnd;
  if (StartsWithNoCase(address, "http://")) {
    parts->scheme = "http";
    schemeEnd = 7;
  } else if (StartsWithNoCase(address, "https://")) {
    parts->scheme = "https";
    schemeEnd = 8;
  } else {
    return false;
  }
  std::string_view rest = address.substr(schemeEnd);
  size_t fragment = rest.find('#');
  if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
  size_t authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  if (authority.empty()) return false;
  parts->authority.clear();
  for (char c : authority) parts->authority += Lower(c);
  const std::string_view defaultPort = parts->scheme == "http" ? ":80" : ":443";
  if (parts->authority.ends_with(defaultPort))
    parts->authority.resize(parts->authority.size() - defaultPort.size());
  else if (parts->authority.back() == ':')
    parts->authority.pop_back();
  rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  size_t query = rest.find('?');
  std::string_view path = rest.substr(0, query);
  parts->hasQuery = query != std::string_view::npos;
  parts->query = parts->hasQuery ? std::string(rest.substr(query + 1)) : std::string();
  parts->path = path.empty() ? "/" : WithoutDotSegments(path);
  if (parts->path.empty() || parts->path[0] != '/') parts->path.insert(0, 1, '/');
  return true;
}

std::string CanonicalAddress(std::string_view address) {
  AddressParts parts;
  std::string cleaned;
  CleanLink(address, cleaned);
  if (!SplitAddress(cleaned, &parts)) return "";
  std::string out = parts.scheme + "://" + parts.authority;
  AppendEncoded(out, parts.path);
  if (parts.hasQuery) {
    out += '?';
    AppendEncoded(out, parts.query);
  }
  return out;
}

// The fragment is filled even when false is returned; absolute is written only on success.
bool ResolveAddress(std::string_view base, std::string_view link, std::string* absolute,
                    std::string* fragment) {
  LinkResolver resolver(base);
  int target = resolver.Resolve(link, fragment);
  if (target < 0) return false;
  *absolute = resolver.targets()[target];
  return true;
}

// An invalid base makes every Resolve return -1, after its fragment is given.
LinkResolver::LinkResolver(std::string_view base) : baseValid_(SplitAddress(base, &base_)) {}

int LinkResolver::Resolve(std::string_view rawLink, std::string* fragment) {
  CleanLink(rawLink, cleaned_);
  size_t hash = cleaned_.find('#');
  if (fragment) {
    if (hash == std::string::npos)
      fragment->clear();
    else
      fragment->assign(cleaned_, hash + 1);
  }
  // Cutting the fragment before the lookup lets "a#x" and "a#y" share one cache entry.
  if (hash != std::string::npos) cleaned_.resize(hash);
  if (cleaned_.empty() || !baseValid_) return -1;  // an empty link is the page itself
  if (auto known = resolved_.find(cleaned_); known != resolved_.end()) return known->second;
  // The entry is inserted as -1 first, so a link that fails below stays cached as failing and is
  // not worked out again.
  auto known = resolved_.emplace(cleaned_, -1).first;
  std::string link = cleaned_;

  std::string_view scheme = SchemeOf(link);
  std::string target;
  if (!scheme.empty()) {
    std::string lower;
    for (char c : scheme) lower += Lower(c);
    if (lower != "http" && lower != "https") return -1;
    std::string_view after = std::string_view(link).substr(scheme.size() + 1);
    // "http:page.htm" on an http page is a relative link, as browsers read it.
    if (after.starts_with("//") || lower != base_.scheme)
      target =
          lower + ":" + std::string(after.starts_with("//") ? after : "//" + std::string(after));
    else
      link = std::string(after);
  }
  // A link starting with "?" keeps the base path and replaces only the query.
  if (target.empty()) {
    if (link.starts_with("//")) {
      target = base_.scheme + ":" + link;
    } else if (link[0] == '/') {
      target = base_.scheme + "://" + base_.authority + link;
    } else if (link[0] == '?') {
      target = base_.scheme + "://" + base_.authority + base_.path + link;
    } else {
      // With base path "/a/b.htm" and link "c.png" the directory is "/a/", giving "/a/c.png"; any
      // "../" left in it is removed when CanonicalAddress splits the target.
      std::string directory = base_.path.substr(0, base_.path.rfind('/') + 1);
      target = base_.scheme + "://" + base_.authority + directory + link;
    }
  }
  // A target with no authority, such as one built from "//" alone, fails here and stays cached as
  // -1.
  std::string absolute = CanonicalAddress(target);
  if (absolute.empty()) return -1;
  // Different links that reach the same address each get their own entry in targets_.
  known->second = static_cast<int>(targets_.size());
  targets_.push_back(std::move(absolute));
  return known->second;
}

}  // namespace zanbo::mirror
