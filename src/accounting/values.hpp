// Reading amounts and texts out of documents, and the ledger's two-decimal
// rounding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace vk::accounting {

// round(x * 100) / 100 with halves away from zero (json::to_cents); applied
// once, on the unrounded sum or difference.
double round_cents(double x);

// A JSON number (integer or fraction) as a double; anything else, or no
// value at all, is 0.
double number_or_zero(const json::value* v);
double member_number(const json::value& doc, std::string_view key);

// A text that reads whole as a decimal floating-point number (optional
// sign, digits, optional fraction and exponent, the words inf, infinity and
// nan; no blanks): number_text::read.
std::optional<double> parse_number_text(std::string_view text);
// A JSON number, or a text that reads whole as a number; none otherwise.
std::optional<double> number_or_numeric_text(const json::value* v);
// The same with 0 for anything else.
double json_as_f64(const json::value* v);

// The mirrors' reading: a JSON number, or a text of a decimal number only
// (digits with sign, fraction and exponent; "inf" and "nan" do not read).
std::optional<double> number_or_decimal_text(const json::value* v);
double decimal_as_f64(const json::value* v);

// The member's text when it is a JSON text (an empty one included).
std::optional<std::string> text_member(const json::value& doc, std::string_view key);

}  // namespace vk::accounting
