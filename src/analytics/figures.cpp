/*
 * Turns loosely typed documents into the numbers, dates and texts that the analytics builders put
 * in their replies. The readers answer a neutral value for a missing or mistyped field, so one odd
 * document does not stop a count or a sum. The status and stock tallies are built on those
 * readers, while the span helpers take their calendar rules from finance. Nothing here keeps
 * state, so calls may come in any order.
 */
#include "analytics/figures.hpp"

#include <cmath>
#include <cstdio>

#include "accounting/values.hpp"
#include "finance/windows.hpp"
#include "store/time.hpp"

namespace vk::analytics {

// A text such as "nan" can yield a value that is not a number, and adding it makes a whole sum
// NaN; callers that sort, cast or compare must allow for that.
double read_number(const json::value& doc, std::string_view key) {
  const json::object* o = doc.if_object();
  if (!o) return 0;
  auto it = o->find(key);
  return it == o->end() ? 0.0 : accounting::json_as_f64(&it->value());
}

std::int64_t doc_date_millis(const json::value& doc) {
  const json::object* o = doc.if_object();
  if (!o) return 0;
  // A key whose text does not parse is passed over, not fatal: with completedAt "soon" and a valid
  // createdAt, createdAt gives the date.
  for (const char* key : {"completedAt", "createdAt", "date"}) {
    auto it = o->find(key);
    if (it == o->end() || !it->value().is_string()) continue;
    if (auto t = store::parse_iso_millis(std::string_view(it->value().get_string()))) return *t;
  }
  return 0;
}

bool status_is(const json::value& doc, std::string_view word) {
  const json::object* o = doc.if_object();
  if (!o) return false;
  auto it = o->find("status");
  return it != o->end() && it->value().is_string() && std::string_view(it->value().get_string()) == word;
}

bool ascii_contains(std::string_view text, std::string_view lower_word) {
  if (lower_word.empty()) return true;
  if (text.size() < lower_word.size()) return false;
  // Tries each start where the word still fits. Text bytes are lowered but the word is not, so a
  // word with a capital letter can never match there.
  for (std::size_t i = 0; i + lower_word.size() <= text.size(); ++i) {
    std::size_t j = 0;
    for (; j < lower_word.size(); ++j) {
      char c = text[i + j];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lower_word[j]) break;
    }
    if (j == lower_word.size()) return true;
  }
  return false;
}

bool name_contains(const json::value& doc, std::string_view word) {
  const json::object* o = doc.if_object();
  if (!o) return false;
  auto it = o->find("name");
  return it != o->end() && it->value().is_string() && ascii_contains(std::string_view(it->value().get_string()), word);
}

Span month_bounds_millis(std::int64_t year, int month) {
  auto [first, last] = finance::month_window_millis(year, month);
  return {first, last};
}

Span today_span(std::int64_t now) {
  std::int64_t start = finance::start_of_day(now);
  // Spans include both ends, so the last millisecond is one short of the next midnight, which
  // belongs to the following day.
  return {start, start + kDayMillis - 1};
}

Span this_month_span(std::int64_t now) {
  finance::YearMonth ym = finance::year_month_of(now);
  return month_bounds_millis(ym.year, ym.month);
}

std::int64_t count_progress(std::uint64_t n, double goal) {
  // The goal must be above zero, or the division could give a value that cannot be cast. With goal
  // 200, 50 gives 25, and 250 gives 125, which is capped to 100.
  double r = std::round(static_cast<double>(n) / goal * 100.0);
  return r > 100 ? 100 : static_cast<std::int64_t>(r);
}

std::int64_t amount_progress(double x, double goal) {
  double r = std::round(x / goal * 100.0);
  // NaN and the bounds are handled before the cast, because casting an out-of-range double is
  // undefined. A loss of 5,000 against 50,000 rounds to -10 and shows as 0.
  if (std::isnan(r) || r < 0) return 0;
  return r > 100 ? 100 : static_cast<std::int64_t>(r);
}

std::string count_text(std::uint64_t n) { return std::to_string(n); }

std::string money_text(double x) {
  // Spelled out here because printf may write these values differently between platforms, for
  // instance with a sign on NaN.
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // printf converts from the exact binary value and breaks exact ties to even.
  char buf[400];  // a finite double has at most 309 integer digits
  int n = std::snprintf(buf, sizeof buf, "%.2f", x);
  return std::string(buf, static_cast<std::size_t>(n));
}

double low_stock_threshold(const json::value& item) {
  // A missing level reads as 0 and so gives 5; a level of 2 also gives 5, and 12 gives 12.
  double level = read_number(item, "reorderLevel");
  return level > 5 ? level : 5;  // NaN compares false and gives 5
}

}  // namespace vk::analytics

namespace vk::analytics {

double sum_with_status(const store::OrgDocs& docs, std::string_view status, std::string_view key) {
  double sum = 0;
  for (const auto& d : docs)
    if (status_is(d, status)) sum += read_number(d, key);
  return sum;
}

std::uint64_t count_with_status(const store::OrgDocs& docs, std::string_view status) {
  std::uint64_t n = 0;
  for (const auto& d : docs)
    if (status_is(d, status)) ++n;
  return n;
}

StockCounts stock_counts(const store::OrgDocs& items) {
  StockCounts c;
  c.items = items.size();
  for (const auto& item : items) {
    // A missing quantity reads as 0 and counts as out of stock. With threshold 5, quantities 0, 3
    // and 9 give two at or below the threshold, one low and one out.
    double q = read_number(item, "quantity");
    double threshold = low_stock_threshold(item);
    if (q <= threshold) ++c.at_or_below_threshold;
    if (q > 0 && q <= threshold) ++c.low;
    if (q <= 0) ++c.out;
  }
  return c;
}

}  // namespace vk::analytics
