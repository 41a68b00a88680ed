/*
 * Checks that amounts stay within the allowed size and rounds them to cents. check_amounts makes
 * two passes: amounts_fit walks the numbers at every depth, then check_members walks the same tree
 * for texts under money keys. Numbers are held to the limit whatever their key, while texts matter
 * only where is_money_key knows the name. The first failure ends the walk.
 */
#include "json/amounts.hpp"

#include <array>
#include <cmath>
#include <string>

#include "core/number_text.hpp"

namespace vk::json {

// The limit itself fits: 1e15 and -1e15 pass, while NaN and the infinities fail on isfinite.
bool amount_fits(double x) { return std::isfinite(x) && std::fabs(x) <= kLargestAmount; }

bool amounts_fit(const value& v) {
  switch (v.kind()) {
    case boost::json::kind::double_: return amount_fits(v.get_double());
    // A double holds whole numbers exactly up to 2^53, about 9e15, which is above the limit. The
    // cast therefore cannot round a number that is too large back into range: 1000000000000001 is
    // still refused.
    case boost::json::kind::int64: return amount_fits(static_cast<double>(v.get_int64()));
    case boost::json::kind::uint64: return amount_fits(static_cast<double>(v.get_uint64()));
    case boost::json::kind::object: return amounts_fit(v.get_object());
    case boost::json::kind::array: return amounts_fit(v.get_array());
    default: return true;
  }
}

bool amounts_fit(const object& o) {
  for (const auto& kv : o)
    if (!amounts_fit(kv.value())) return false;
  return true;
}

bool amounts_fit(const array& a) {
  for (const auto& e : a)
    if (!amounts_fit(e)) return false;
  return true;
}

// Names are compared with case. An ending needs something before it, so "lineTotal" matches and a
// bare "Total" does not; lower-case "total" and "subtotal" match through the list.
bool is_money_key(std::string_view key) {
  static constexpr std::array<std::string_view, 30> kNames{
      "amount",        "total",        "subtotal",     "tax",          "price",         "cost",
      "gross",         "net",          "netPay",       "salary",       "basicSalary",   "allowances",
      "bonus",         "overtime",     "discount",     "change",       "balance",       "debit",
      "credit",        "fee",          "fees",         "feesPerTerm",  "termFeesPaid",  "termFeesRemaining",
      "budget",        "spent",        "countedCash",  "countedBank",  "paid",          "additionalPayment"};
  for (std::string_view name : kNames)
    if (key == name) return true;
  if (key.size() > 2 && key.substr(0, 2) == "zw") return true;  // the Zimbabwean deductions: zwPaye, zwNssaEmployee
  for (std::string_view end : {"Amount", "Total", "Price", "Cost", "Balance"})
    if (key.size() > end.size() && key.substr(key.size() - end.size()) == end) return true;
  return false;
}

namespace {

// A text of a money member: fine when it reads as no number (a reader takes
// it for 0) or as one that fits.
Status check_money_text(std::string_view key, std::string_view text) {
  auto read = number_text::read(text, number_text::Words::Read);
  if (!read) return {};
  // Must come before the size check, which infinity and NaN would also fail, so that the message
  // names the member.
  if (!std::isfinite(*read)) return err("Invalid " + std::string(key) + ": \"" + std::string(text) + "\" is not a finite number");
  if (!amount_fits(*read)) return err(kAmountTooLarge);
  return {};
}

// Declared ahead because the object and array overloads call back into this one for nested values.
Status check_members(const value& v);

Status check_members(const object& o) {
  for (const auto& kv : o) {
    const value& member = kv.value();
    if (member.is_string() && is_money_key(kv.key()))
      if (auto checked = check_money_text(kv.key(), member.get_string()); !checked) return checked;
    if (auto inner = check_members(member); !inner) return inner;
  }
  return {};
}

Status check_members(const array& a) {
  for (const auto& e : a)
    if (auto inner = check_members(e); !inner) return inner;
  return {};
}

Status check_members(const value& v) {
  if (const object* o = v.if_object()) return check_members(*o);
  if (const array* a = v.if_array()) return check_members(*a);
  return {};
}

}  // namespace

// Numbers go first, so {"amount": "nan", "total": 2e15} is refused with kAmountTooLarge and the
// text is not reached.
Status check_amounts(const value& v) {
  if (!amounts_fit(v)) return err(kAmountTooLarge);
  return check_members(v);
}

Status check_amounts(const object& o) {
  if (!amounts_fit(o)) return err(kAmountTooLarge);
  return check_members(o);
}

Status check_amounts(const array& a) {
  if (!amounts_fit(a)) return err(kAmountTooLarge);
  return check_members(a);
}

double to_cents(double x) { return std::round(x * 100.0) / 100.0; }

// Works in place on the named top-level members; a key the object lacks is skipped and not added.
// With keys "total" and "tax", {"total": 10.126, "tax": 3} becomes {"total": 10.13, "tax": 3}.
void round_amounts_to_cents(object& o, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    value* v = o.if_contains(key);
    if (!v || !v->is_double()) continue;  // whole numbers are at cents already
    *v = to_cents(v->get_double());
  }
}

}  // namespace vk::json
