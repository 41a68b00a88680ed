// Numbers written as text: the one reader behind every place that takes a
// text for a number, so that they all agree on what reads and what does not.
#pragma once

#include <optional>
#include <string_view>

namespace vk::number_text {

// Digits with an optional point and fraction (at least one digit in all),
// then an optional exponent: e or E, an optional sign, digits. No sign of
// its own, no blanks: "12", "1.5", ".5", "5.", "1e3".
bool is_decimal_syntax(std::string_view s);

enum class Words { Refused, Read };

// An optional sign, then the decimal syntax, or, with Words::Read, one of
// the words inf, infinity and nan in any letter case. Any other text
// (blanks, "nan(1)", hexadecimal digits, a second sign) gives none. A value
// beyond the range of a double gives the nearest one (infinity, or zero).
std::optional<double> read(std::string_view text, Words words);

}  // namespace vk::number_text
