// What the analytics builders share: reading numbers, dates, statuses and
// names out of documents, the time windows, progress against a goal and the
// written forms of figures. Pure functions of their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "json/json.hpp"
#include "store/org_docs.hpp"

namespace vk::analytics {

inline constexpr std::int64_t kDayMillis = 86'400'000;

// A JSON number, or a text that reads whole as a decimal literal (inf and
// nan included); 0 for anything else.
double read_number(const json::value& doc, std::string_view key);
// The first of completedAt, createdAt, date that reads as time text; 0 when none does.
std::int64_t doc_date_millis(const json::value& doc);
// `status` is the text `word`, byte for byte.
bool status_is(const json::value& doc, std::string_view word);
// `name` is a text holding the lower-case `word` after ASCII lower-casing.
bool name_contains(const json::value& doc, std::string_view word);
bool ascii_contains(std::string_view text, std::string_view lower_word);

struct Span {
  std::int64_t first;
  std::int64_t last;
  bool holds(std::int64_t t) const { return t >= first && t <= last; }
};
Span month_bounds_millis(std::int64_t year, int month);
Span today_span(std::int64_t now);
Span this_month_span(std::int64_t now);

// Rounded percentage of a goal, halves away from zero, capped at 100; the
// amount form also floors at 0 and gives 0 for a sum that is not a number.
std::int64_t count_progress(std::uint64_t n, double goal);
std::int64_t amount_progress(double x, double goal);

std::string count_text(std::uint64_t n);
// Two decimals from the exact value of the double; "NaN", "inf", "-inf".
std::string money_text(double x);

// The largest of reorderLevel and 5.
double low_stock_threshold(const json::value& item);

}  // namespace vk::analytics

namespace vk::analytics {

// Sum of `key` over the documents whose status is `status`, in list order.
double sum_with_status(const store::OrgDocs& docs, std::string_view status, std::string_view key);
std::uint64_t count_with_status(const store::OrgDocs& docs, std::string_view status);

// Stock health of a catalogue. A quantity that is not a number counts in none.
struct StockCounts {
  std::uint64_t items = 0;
  std::uint64_t at_or_below_threshold = 0;  // out-of-stock items included
  std::uint64_t low = 0;                    // above 0 and at or below the threshold
  std::uint64_t out = 0;                    // at or below 0
};
StockCounts stock_counts(const store::OrgDocs& items);

}  // namespace vk::analytics
