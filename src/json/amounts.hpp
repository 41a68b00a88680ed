// The size an amount may have. Every money path takes its figures through
// these checks before it stores or posts anything, so that no sum, product
// or rounding of stored amounts leaves the finite numbers: a figure beyond
// kLargestAmount is refused with kAmountTooLarge, never written as null.
#pragma once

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

}  // namespace vk::json
