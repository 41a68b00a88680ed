// Values of documents read the way the finance page's script reads them, so
// that a figure, filter or order worked out here is the one the page showed
// when it worked them out over every record itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace vk::finance {

// The page's amount of a value: a number as it is, a text by the decimal
// number it starts with (after blanks), `true` 1; anything else, and any
// figure that is not finite, 0.
double page_amount(const json::value* v);

// The page's moment of a value: a text as its date parser reads it
// (store::page_time_millis), a number as epoch milliseconds; none for no
// value, null, "" and what does not read.
std::optional<std::int64_t> page_time(const json::value* v);

// The text the page writes for a value that may be missing (`String(v ??
// '')`): texts as they are, numbers in their shortest form, booleans as
// words, objects as "[object Object]", arrays joined by commas.
std::string page_text(const json::value* v);

// The page's `a < b` of two texts: by UTF-16 code units.
bool page_text_less(std::string_view a, std::string_view b);

// The document's member `key` when present and not null, else `fallback`'s
// (the page's `a ?? b`).
const json::value* member_or(const json::value& doc, std::string_view key, std::string_view fallback);

}  // namespace vk::finance
