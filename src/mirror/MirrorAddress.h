// Addresses as the mirror compares and resolves them. Links are resolved against any
// address (a stylesheet's own, a page's <base>), not only against the job's page, so this
// works on whole addresses rather than on the job's address parts.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zanbo::mirror {

struct AddressParts {
  std::string scheme;     // "http" or "https"
  std::string authority;  // lower-case host, with its port unless it is the scheme's own
  std::string path;       // begins with "/"
  std::string query;      // without its "?"; hasQuery tells "a?" from "a"
  bool hasQuery = false;
};

// The parts of an absolute http or https address; false for anything else.
bool SplitAddress(std::string_view address, AddressParts* parts);

// The one form of an address the mirror keys everything on: scheme and host in lower case,
// the default port dropped, an empty path as "/", dot segments removed, the fragment dropped,
// "\" read as "/", blanks and control bytes percent-encoded. Empty when it is not http(s).
std::string CanonicalAddress(std::string_view address);

// Resolves a link (as a browser reads it: surrounding blanks and inner line breaks ignored)
// against an absolute base address. The result is canonical, its fragment (without "#")
// given apart. False when the link leads to no http(s) address (mailto:, javascript:,
// data:, a bare fragment or an empty link, which name the page itself).
bool ResolveAddress(std::string_view base, std::string_view link, std::string* absolute,
                    std::string* fragment);

// ResolveAddress for the many links of one document: the base is read once, and a link
// written again (with another fragment, say) is resolved once.
class LinkResolver {
 public:
  explicit LinkResolver(std::string_view base);
  // The link's target as an index into targets(), -1 when it leads to no http(s) address;
  // fragment as ResolveAddress gives it.
  int Resolve(std::string_view link, std::string* fragment);
  // The targets resolved so far, in the order first met.
  const std::vector<std::string>& targets() const { return targets_; }

 private:
  AddressParts base_;
  bool baseValid_;
  std::string cleaned_;  // the link in hand, reused
  std::unordered_map<std::string, int> resolved_;  // link -> index, -1 for none
  std::vector<std::string> targets_;
};

}  // namespace zanbo::mirror
