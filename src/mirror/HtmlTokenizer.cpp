#include "mirror/HtmlTokenizer.h"

#include <cstring>
#include <string>

namespace zanbo::mirror {
namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsAlpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
char Lower(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c); }

// Elements whose content is text up to their own end tag, never markup.
bool IsRawTextElement(std::string_view name) {
  static constexpr std::string_view kNames[] = {"script", "style",   "textarea", "title",    "xmp",
                                                 "iframe", "noembed", "noframes", "plaintext"};
  if (name.size() < 3 || name.size() > 9) return false;
  for (std::string_view raw : kNames)
    if (name == raw) return true;
  return false;
}

class Tokenizer {
 public:
  Tokenizer(std::string_view page, HtmlTokenSink& sink) : p_(page.data()), n_(page.size()), sink_(sink) {}

  void Run() {
    size_t i = 0;
    while (i < n_) {
      const void* lt = std::memchr(p_ + i, '<', n_ - i);
      if (!lt) return;
      i = TagOpen(static_cast<const char*>(lt) - p_ + 1);
    }
  }

 private:
  // Each state function takes the position after the byte that led into it and returns
  // where the data state goes on (n_ at the end of the page).
  size_t TagOpen(size_t i) {
    if (i >= n_) return n_;
    unsigned char c = p_[i];
    if (c == '!') return MarkupDeclarationOpen(i + 1);
    if (c == '/') return EndTagOpen(i + 1);
    if (IsAlpha(c)) return Tag(i, false);
    if (c == '?') return BogusComment(i);
    return i;  // a "<" in text
  }

  size_t EndTagOpen(size_t i) {
    if (i >= n_) return n_;
    unsigned char c = p_[i];
    if (IsAlpha(c)) return Tag(i, true);
    if (c == '>') return i + 1;
    return BogusComment(i);
  }

  size_t MarkupDeclarationOpen(size_t i) {
    if (i + 1 < n_ && p_[i] == '-' && p_[i + 1] == '-') return Comment(i + 2);
    return BogusComment(i);
  }

  // "<!-->" and "<!--->" end at once; otherwise the comment ends at "-->" or "--!>".
  size_t Comment(size_t i) {
    if (i < n_ && p_[i] == '>') return i + 1;
    if (i + 1 < n_ && p_[i] == '-' && p_[i + 1] == '>') return i + 2;
    for (size_t at = i; at < n_;) {
      const void* dash = std::memchr(p_ + at, '-', n_ - at);
      if (!dash) break;
      at = static_cast<const char*>(dash) - p_;
      if (at + 2 < n_ && p_[at + 1] == '-' && p_[at + 2] == '>') return at + 3;
      if (at + 3 < n_ && p_[at + 1] == '-' && p_[at + 2] == '!' && p_[at + 3] == '>') return at + 4;
      ++at;
    }
    return n_;
  }

  size_t BogusComment(size_t i) {
    const void* gt = i < n_ ? std::memchr(p_ + i, '>', n_ - i) : nullptr;
    return gt ? static_cast<const char*>(gt) - p_ + 1 : n_;
  }

  enum class State {
    TagName,
    BeforeAttributeName,
    AttributeName,
    AfterAttributeName,
    BeforeAttributeValue,
    AttributeValueDoubleQuoted,
    AttributeValueSingleQuoted,
    AttributeValueUnquoted,
    AfterAttributeValueQuoted,
    SelfClosingStartTag,
  };

  // The states inside a tag, one case each; a loop rather than calls, so a tag with any
  // number of attributes costs no stack.
  size_t Tag(size_t i, bool endTag) {
    attributes_.clear();
    upperNames_.clear();
    State state = State::TagName;
    size_t valueStart = 0;
    while (i < n_) {
      unsigned char c = p_[i];
      switch (state) {
        case State::TagName: {
          size_t end = i;
          bool upper = false;
          for (; end < n_ && !IsNameEnd(p_[end]); ++end) upper |= IsUpper(p_[end]);
          if (end >= n_) return n_;
          if (!endTag) {
            nameLowered_.clear();
            name_ = Name(i, end);
            if (upper) name_ = Lowered(name_, nameLowered_);
          }
          c = p_[end];
          i = end + 1;
          if (c == '>') return Emit(i, endTag);
          state = c == '/' ? State::SelfClosingStartTag : State::BeforeAttributeName;
          break;
        }
        case State::BeforeAttributeName:
          if (IsSpace(c)) {
            ++i;
          } else if (c == '/' || c == '>') {
            state = State::AfterAttributeName;
          } else {
            StartAttribute(i);
            if (c == '=') ++i;  // a name that begins with "=" keeps it
            state = State::AttributeName;
          }
          break;
        case State::AttributeName: {
          size_t end = i;
          bool upper = false;
          for (; end < n_ && !IsNameEnd(p_[end]) && p_[end] != '='; ++end) upper |= IsUpper(p_[end]);
          // The name runs from where the attribute began (an "=" it begins with included).
          std::string_view& name = attributes_.back().name;
          name = Name(name.data() - p_, end);
          if (upper) upperNames_.push_back(attributes_.size() - 1);
          i = end;
          if (i < n_ && p_[i] == '=') {
            state = State::BeforeAttributeValue;
            ++i;
          } else {
            state = State::AfterAttributeName;
          }
          break;
        }
        case State::AfterAttributeName:
          if (IsSpace(c)) {
            ++i;
          } else if (c == '/') {
            state = State::SelfClosingStartTag;
            ++i;
          } else if (c == '=') {
            state = State::BeforeAttributeValue;
            ++i;
          } else if (c == '>') {
            return Emit(i + 1, endTag);
          } else {
            StartAttribute(i);
            state = State::AttributeName;
          }
          break;
        case State::BeforeAttributeValue:
          if (IsSpace(c)) {
            ++i;
          } else if (c == '"' || c == '\'') {
            state = c == '"' ? State::AttributeValueDoubleQuoted : State::AttributeValueSingleQuoted;
            valueStart = ++i;
          } else if (c == '>') {
            return Emit(i + 1, endTag);
          } else {
            state = State::AttributeValueUnquoted;
            valueStart = i;
          }
          break;
        case State::AttributeValueDoubleQuoted:
        case State::AttributeValueSingleQuoted: {
          char quote = state == State::AttributeValueDoubleQuoted ? '"' : '\'';
          const void* end = std::memchr(p_ + i, quote, n_ - i);
          if (!end) return n_;
          i = static_cast<const char*>(end) - p_;
          SetValue(valueStart, i);
          state = State::AfterAttributeValueQuoted;
          ++i;
          break;
        }
        case State::AttributeValueUnquoted:
          if (IsSpace(c)) {
            SetValue(valueStart, i);
            state = State::BeforeAttributeName;
          } else if (c == '>') {
            SetValue(valueStart, i);
            return Emit(i + 1, endTag);
          }
          ++i;
          break;
        case State::AfterAttributeValueQuoted:
          if (IsSpace(c)) {
            state = State::BeforeAttributeName;
            ++i;
          } else if (c == '/') {
            state = State::SelfClosingStartTag;
            ++i;
          } else if (c == '>') {
            return Emit(i + 1, endTag);
          } else {
            state = State::BeforeAttributeName;
          }
          break;
        case State::SelfClosingStartTag:
          if (c == '>') return Emit(i + 1, endTag);
          state = State::BeforeAttributeName;
          break;
      }
    }
    return n_;
  }

  static bool IsNameEnd(unsigned char c) { return IsSpace(c) || c == '/' || c == '>'; }
  static bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

  std::string_view Name(size_t begin, size_t end) const {
    return std::string_view(p_ + begin, end - begin);
  }

  // A name with upper-case letters, lowered at the end of buffer (earlier names in it stay
  // where they are as long as it does not grow past its capacity).
  static std::string_view Lowered(std::string_view name, std::string& buffer) {
    size_t at = buffer.size();
    for (char c : name) buffer += Lower(c);
    return std::string_view(buffer).substr(at);
  }

  void StartAttribute(size_t at) {
    attributes_.push_back({});
    attributes_.back().name = Name(at, at);
  }

  void SetValue(size_t from, size_t to) {
    if (attributes_.empty()) return;
    attributes_.back().valueOffset = from;
    attributes_.back().valueLength = to - from;
    attributes_.back().hasValue = true;
  }

  size_t Emit(size_t i, bool endTag) {
    if (endTag) return i;
    // Names that need lowering go to one buffer, sized first so that none moves; the others
    // are the page's own bytes.
    size_t lowered = 0;
    for (size_t k : upperNames_) lowered += attributes_[k].name.size();
    namesLowered_.clear();
    namesLowered_.reserve(lowered);
    for (size_t k : upperNames_) attributes_[k].name = Lowered(attributes_[k].name, namesLowered_);
    sink_.OnStartTag(name_, attributes_);
    if (IsRawTextElement(name_)) return name_ == "plaintext" ? n_ : RawText(i);
    return i;
  }

  // Text up to "</name" followed by a space, "/" or ">" (any letter case).
  size_t RawText(size_t i) {
    const size_t start = i;
    const size_t length = name_.size();
    for (size_t at = i; at < n_;) {
      const void* lt = std::memchr(p_ + at, '<', n_ - at);
      if (!lt) break;
      at = static_cast<const char*>(lt) - p_;
      if (at + 2 + length < n_ && p_[at + 1] == '/') {
        size_t k = 0;
        while (k < length && Lower(p_[at + 2 + k]) == name_[k]) ++k;
        unsigned char after = p_[at + 2 + length];
        if (k == length && (IsSpace(after) || after == '/' || after == '>')) {
          sink_.OnRawText(name_, start, at - start);
          return at;
        }
      }
      ++at;
    }
    sink_.OnRawText(name_, start, n_ - start);
    return n_;
  }

  const char* p_;
  const size_t n_;
  HtmlTokenSink& sink_;
  std::string_view name_;      // of the start tag in hand, lower-case
  std::string nameLowered_;    // its bytes when the page's were not lower-case
  std::string namesLowered_;   // the same for its attribute names
  std::vector<size_t> upperNames_;  // its attributes whose names need lowering
  std::vector<HtmlAttribute> attributes_;
};

}  // namespace

void TokenizeHtml(std::string_view page, HtmlTokenSink& sink) { Tokenizer(page, sink).Run(); }

}  // namespace zanbo::mirror
