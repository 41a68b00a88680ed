// A collection's text looked at without building its documents: where each
// element of the top-level array lies, and the text of one top-level
// member of an element. For text this system's writer made and the store
// has authenticated (a collection file's plaintext): the scan follows
// strings and nesting, and checks no more than that, so a text of any other
// source is parsed instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk::json {

// Where one element lies in the array's text.
struct Span {
  std::uint64_t at = 0;
  std::uint64_t size = 0;
};

// The elements of a JSON array text, in order; none when the text is not
// one array as far as the scan can tell (then it is parsed instead).
std::optional<std::vector<Span>> element_spans(std::string_view text);

// What an object's text holds under a top-level member: a text (unescaped),
// or something else (nothing: also when the member is absent or the element
// is not an object). The last of repeated members counts, as in a parse.
enum class MemberKind { Absent, Text, Other };
struct MemberText {
  MemberKind kind = MemberKind::Absent;
  std::string text;  // the member's text, when it is one
};
MemberText top_level_member(std::string_view element, std::string_view member);

}  // namespace vk::json
