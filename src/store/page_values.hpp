// Record values read the way the pages read them in script, so that
// a figure or a search the back end answers for a page is the one the page
// worked out when it had every record: amounts by the page's toAmount,
// texts by String(), truth by the script's truthiness, moments by
// `new Date(value)`, and per-key and per-month sums in the page's order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json/json.hpp"

namespace vk::store {

// A text by its leading decimal (parseFloat), any other value as Number()
// does; absent, non-finite and -0 are 0.
double page_amount(const json::value* v);

// The number as String(n) writes it: shortest round-trip digits, no point
// for whole numbers, exponents from 1e21 and below 1e-6.
std::string script_number_text(double d);

// String(v), with an absent or null value as "" (the pages' `v ?? ''`).
std::string page_text(const json::value* v);

// The script's truthiness: absent, null, false, 0, NaN and "" are false.
bool page_truthy(const json::value* v);

// The member is a text equal to `text`.
bool member_is(const json::value& doc, std::string_view key, std::string_view text);

// `new Date(value)` in epoch milliseconds for a field the page reads as a
// time (timeOf): none for an absent, null or empty value or one that names
// no moment.
std::optional<std::int64_t> page_time(const json::value* v);

// Sums per key in the order each key first came (a script Map).
class KeyedSums {
 public:
  void add(const std::string& key, double amount);
  // [{name, value}] in first-seen order.
  json::array slices() const;
  const std::vector<std::pair<std::string, double>>& entries() const { return sums_; }

 private:
  std::vector<std::pair<std::string, double>> sums_;
  std::unordered_map<std::string, std::size_t> at_;
};

// Sums per local month ("YYYY-MM") of records with a time; the last `n`
// months that have any, ascending: {keys, values}.
class MonthSums {
 public:
  void add(std::int64_t ms, double amount) { months_.add(local_key(ms), amount); }
  json::object last(std::size_t n = 6) const;

 private:
  static std::string local_key(std::int64_t ms);
  KeyedSums months_;
};

// `text.includes(query)`, and `text.toLowerCase().includes(query)`; the
// query is already lower-cased, as the pages lower-case what is typed.
bool text_finds(std::string_view text, std::string_view query);
bool lowered_finds(std::string_view text, std::string_view query);

// The page's `a < b` of two texts: by UTF-16 code units.
bool page_text_less(std::string_view a, std::string_view b);

// Number(text) for a record's number field (the page's numOf): a finite
// number, or a text the script engine reads as a finite number after
// cutting blanks ("12", " 1.5 ", "1e3", "0x1f"); 0 for anything else.
double page_number(const json::value* v);

// The moment of a record time field as the audit page reads it: ISO text as
// page_time_millis reads it, or a number of epoch milliseconds (whole
// milliseconds toward zero); none for anything else or a moment out of the
// date range.
std::optional<std::int64_t> page_moment(const json::value* v);

// The first of the fields that is present and not null (the page's
// `a ?? b`), or null when neither is.
const json::value* first_set(const json::value& doc, std::string_view a, std::string_view b);

}  // namespace vk::store
