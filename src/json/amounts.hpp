// The size an amount may have. Every money path takes its figures through
// these checks before it stores or posts anything, so that no sum, product
// or rounding of stored amounts leaves the finite numbers: a figure beyond
// kLargestAmount is refused with kAmountTooLarge, never written as null.
#pragma once

#include <initializer_list>
#include <string_view>

#include "json/json.hpp"

namespace vk::json {

// A thousand million million: far beyond any real amount, and small enough
// that sums and products of such figures stay finite.
inline constexpr double kLargestAmount = 1e15;
inline constexpr const char* kAmountTooLarge = "Amount is too large";

// Finite and at most kLargestAmount either side of zero.
bool amount_fits(double x);
// Every number the value holds, at any depth, fits.
bool amounts_fit(const value& v);
bool amounts_fit(const object& o);
bool amounts_fit(const array& a);

// The amount at whole cents: round(x * 100) / 100, halves away from zero,
// as the ledger rounds.
double to_cents(double x);

// Each of the keys whose value is a JSON fraction, rounded with to_cents;
// other values (whole numbers, texts, null) are left as they are.
void round_amounts_to_cents(object& o, std::initializer_list<std::string_view> keys);

}  // namespace vk::json
