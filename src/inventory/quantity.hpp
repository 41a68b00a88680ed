// Stock quantities. Every quantity the inventory writes is a JSON integer;
// reading one truncates toward zero and saturates at the ends of the signed
// 64-bit range, and arithmetic on quantities saturates instead of wrapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "json/json.hpp"

namespace vk::inventory {

// A double cut toward zero, saturating at the int64 limits; NaN gives 0.
std::int64_t truncate_saturating(double d);

// The movement rule: a JSON number of any form, truncated; anything else
// (texts included) and an absent value (nullptr) count as 0.
std::int64_t whole_quantity(const json::value* v);

// The sale rule: as whole_quantity, and a text holding a decimal number
// (trimmed; sign, fraction, exponent, inf and nan in any case) counts too.
// A text that is not a number gives none.
std::optional<std::int64_t> lenient_quantity(const json::value* v);

// Reads a whole text as a decimal floating-point number, or none.
std::optional<double> parse_decimal(std::string_view text);

std::int64_t saturating_add(std::int64_t a, std::int64_t b);
std::int64_t saturating_sub(std::int64_t a, std::int64_t b);

}  // namespace vk::inventory
