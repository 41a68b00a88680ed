/*
 * Cuts the typed text into lower-cased words once, on construction, and then tests records against
 * those words. finds_members only gathers a document's string members and hands them to finds, so
 * both tests share one rule. A word matches anywhere inside a text, and different words may match
 * in different texts.
 */
#include "store/search.hpp"

#include <algorithm>
#include <cstdint>

#include "core/unicode.hpp"

namespace vk::store {

namespace {

// The code point at `at` and its width in bytes; a byte that starts no
// sequence reads as itself, one byte wide (it is no white space).
std::uint32_t code_point_at(std::string_view s, std::size_t at, std::size_t& width) {
  const auto b = static_cast<unsigned char>(s[at]);
  // A byte from 0x80 to 0xBF cannot start a sequence and falls through to the last 1.
  width = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (width == 1 || at + width > s.size()) {
    width = 1;
    return b;
  }
  // The mask keeps the lead byte's payload bits: 0xC2 0xA0 gives 0xC2 & 0x1F = 2, then (2 << 6) |
  // 0x20 = 0xA0.
  std::uint32_t cp = b & (0x7F >> width);
  for (std::size_t i = 1; i < width; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return cp;
}

}  // namespace

Search::Search(std::string_view typed) {
  std::size_t start = 0;
  std::size_t at = 0;
  auto close = [&](std::size_t end) {
    // Leading, trailing or doubled blanks leave end equal to start, and no word is made of them.
    if (end > start) words_.push_back(unicode::to_lower(typed.substr(start, end - start)));
  };
  while (at < typed.size()) {
    std::size_t width = 1;
    const std::uint32_t cp = code_point_at(typed, at, width);
    if (unicode::is_white_space(cp)) {
      close(at);
      start = at + width;
    }
    at += width;
  }
  // The last word has no white space after it to close it.
  close(typed.size());
}

bool Search::finds(std::span<const std::string_view> texts) const {
  if (words_.empty()) return true;
  std::vector<std::string> lowered;
  lowered.reserve(texts.size());
  for (std::string_view t : texts) lowered.push_back(unicode::to_lower(t));
  return std::all_of(words_.begin(), words_.end(), [&](const std::string& w) {
    return std::any_of(lowered.begin(), lowered.end(), [&](const std::string& t) { return t.find(w) != std::string::npos; });
  });
}

bool Search::finds_members(const json::value& doc, std::span<const char* const> keys) const {
  if (words_.empty()) return true;
  std::vector<std::string_view> texts;
  texts.reserve(keys.size());
  for (const char* key : keys)
    if (const auto* t = json::find_string(doc, key)) texts.emplace_back(t->data(), t->size());
  return finds(texts);
}

}  // namespace vk::store
