/*
 * Finds where JSON values begin and end by moving a pointer over the text, building no tree. Both
 * entry points rest on the same skipping helpers, which return the place just past a value, or
 * null when it has no end, and the callers turn that null into an empty result. Only a string
 * holding a backslash goes through the full parser. No state is kept between calls, and the spans
 * are offsets into the caller's text.
 */
#include "json/doc_spans.hpp"

#include <cstring>

#include "json/json.hpp"

namespace vk::json {

namespace {

using It = const char*;

It skip_blanks(It p, It end) {
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  return p;
}

// Past the string starting at `p` (its opening quote); null when it does
// not end.
It skip_string(It p, It end) {
  ++p;
  while (p < end) {
    const void* q = std::memchr(p, '"', static_cast<std::size_t>(end - p));
    if (!q) return nullptr;
    It quote = static_cast<It>(q);
    std::size_t slashes = 0;
    // A quote closes the string only after an even number of backslashes: in "a\"" the first inner
    // quote follows one and is content, while in "a\\" the two make one escaped backslash and the
    // quote ends it.
    for (It b = quote; b > p && b[-1] == '\\'; --b) ++slashes;
    if (slashes % 2 == 0) return quote + 1;
    p = quote + 1;
  }
  return nullptr;
}

// Past the value starting at `p`; null when it does not end.
It skip_value(It p, It end) {
  if (p >= end) return nullptr;
  if (*p == '"') return skip_string(p, end);
  if (*p == '{' || *p == '[') {
    // Braces and brackets share one depth, so their kinds are not matched against each other.
    // Strings are skipped whole, since a bracket inside one must not count.
    std::size_t depth = 0;
    while (p < end) {
      const char c = *p;
      if (c == '"') {
        p = skip_string(p, end);
        if (!p) return nullptr;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (depth == 0) return nullptr;
        if (--depth == 0) return p + 1;
      }
      ++p;
    }
    return nullptr;
  }
  It start = p;
  while (p < end && *p != ',' && *p != '}' && *p != ']' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
  // An empty scalar is refused, which is how element_spans rejects "[,1]" and "[1,]".
  return p == start ? nullptr : p;
}

// The text of a JSON string's source (quotes included), unescaped.
std::optional<std::string> string_text(std::string_view quoted) {
  const std::string_view inner = quoted.substr(1, quoted.size() - 2);
  if (inner.find('\\') == std::string_view::npos) return std::string(inner);
  auto v = parse(quoted);
  if (!v || !v->is_string()) return std::nullopt;
  return std::string(v->get_string());
}

}  // namespace

std::optional<std::vector<Span>> element_spans(std::string_view text) {
  It begin = text.data(), end = begin + text.size();
  It p = skip_blanks(begin, end);
  if (p == end || *p != '[') return std::nullopt;
  p = skip_blanks(p + 1, end);
  std::vector<Span> out;
  if (p < end && *p == ']') return skip_blanks(p + 1, end) == end ? std::optional(out) : std::nullopt;
  while (p < end) {
    It after = skip_value(p, end);
    if (!after) return std::nullopt;
    // Offsets count from the start of the text, leading blanks included: " [1, 22]" gives {2, 1}
    // and {5, 2}.
    out.push_back({static_cast<std::uint64_t>(p - begin), static_cast<std::uint64_t>(after - p)});
    p = skip_blanks(after, end);
    if (p < end && *p == ',') {
      p = skip_blanks(p + 1, end);
      continue;
    }
    if (p < end && *p == ']') return skip_blanks(p + 1, end) == end ? std::optional(std::move(out)) : std::nullopt;
    return std::nullopt;
  }
  return std::nullopt;
}

MemberText top_level_member(std::string_view element, std::string_view member) {
  MemberText out;
  It end = element.data() + element.size();
  It p = skip_blanks(element.data(), end);
  if (p == end || *p != '{') return out;
  p = skip_blanks(p + 1, end);
  while (p < end && *p == '"') {
    It key_end = skip_string(p, end);
    if (!key_end) return {};
    const std::string_view key(p, static_cast<std::size_t>(key_end - p));
    p = skip_blanks(key_end, end);
    if (p == end || *p != ':') return {};
    p = skip_blanks(p + 1, end);
    It value_end = skip_value(p, end);
    if (!value_end) return {};
    // Keys are compared as written first; only one with a backslash is worth unescaping.
    const bool named = key.substr(1, key.size() - 2) == member ||
                       (key.find('\\') != std::string_view::npos && string_text(key) == std::string(member));
    if (named) {
      // Clearing drops an earlier match, so {"a":"x","a":1} ends as Other with no text.
      out = {};
      if (*p == '"') {
        if (auto text = string_text(std::string_view(p, static_cast<std::size_t>(value_end - p)))) {
          out.kind = MemberKind::Text;
          out.text = std::move(*text);
        } else {
          out.kind = MemberKind::Other;
        }
      } else {
        out.kind = MemberKind::Other;
      }
    }
    p = skip_blanks(value_end, end);
    if (p < end && *p == ',') p = skip_blanks(p + 1, end);
  }
  return out;
}

}  // namespace vk::json
