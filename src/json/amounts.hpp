// The size an amount may have. Every money path takes its figures through
// these checks before it stores or posts anything, so that no sum, product
// or rounding of stored amounts leaves the finite numbers: a figure beyond
// kLargestAmount is refused with kAmountTooLarge, never written as null,
// and a money member whose text reads as no finite number ("nan", "inf",
// "-Infinity", "1e999") is refused, never kept for a reader to turn into NaN.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/result.hpp"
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

// A member that holds money: `amount`, `total`, `price`, `gross`, `net` and
// the like, and every name ending in Amount, Total, Price, Cost or Balance.
bool is_money_key(std::string_view key);

// What a caller's payload or patch must pass before anything of it is
// stored: every number fits (kAmountTooLarge otherwise), and every money
// member at any depth that is a text either does not read as a number at
// all or reads as one that fits; a text that reads as not-a-number, as
// infinite or beyond kLargestAmount is refused with a text naming the member.
Status check_amounts(const value& v);
Status check_amounts(const object& o);
Status check_amounts(const array& a);

// The amount at whole cents: round(x * 100) / 100, halves away from zero,
// as the ledger rounds.
double to_cents(double x);

// Each of the keys whose value is a JSON fraction, rounded with to_cents;
// other values (whole numbers, texts, null) are left as they are.
void round_amounts_to_cents(object& o, std::initializer_list<std::string_view> keys);

}  // namespace vk::json
