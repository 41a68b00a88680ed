/*
 * Converts between date text, epoch milliseconds and local calendar months. Parsing takes fields
 * from fixed positions, checks their ranges, then either does plain UTC arithmetic or hands local
 * wall time to mktime. The month functions go through localtime_r instead, so they and offset-less
 * text depend on the process's time zone.
 */
#include "store/local_time.hpp"

#include <ctime>

#include "store/time.hpp"

namespace vk::store {

namespace {

// Exactly `n` ASCII digits at `at`.
std::optional<int> digits(std::string_view s, std::size_t at, std::size_t n) {
  if (at + n > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// Division in C++ rounds toward zero, which would put -1 ms in second 0. Here floor_div(-1, 1000)
// is -1, the last second of 1969.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool local_fields(std::int64_t ms, std::tm& out) {
  const std::time_t seconds = static_cast<std::time_t>(floor_div(ms, 1000));
  return localtime_r(&seconds, &out) != nullptr;
}

// Counts the days between the first of this month and of the next, so leap years need no case of
// their own: February 2024 gives 29. December looks to January of the next year.
int month_length(int year, int month) {
  return static_cast<int>(days_from_civil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                          days_from_civil(year, month, 1));
}

}  // namespace

std::optional<std::int64_t> page_time_millis(std::string_view s) {
  auto year = digits(s, 0, 4);
  auto month = digits(s, 5, 2);
  auto day = digits(s, 8, 2);
  // The length test stands before the separator tests, so s[4] and s[7] are read only when they
  // exist.
  if (!year || !month || !day || s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > month_length(*year, *month)) return std::nullopt;
  const std::int64_t date_days = days_from_civil(*year, *month, *day) - days_from_civil(1970, 1, 1);
  if (s.size() == 10) return date_days * 86'400'000;
  if (s[10] != 'T') return std::nullopt;
  auto hour = digits(s, 11, 2);
  auto minute = digits(s, 14, 2);
  if (!hour || !minute || s.size() < 16 || s[13] != ':') return std::nullopt;
  std::size_t at = 16;
  int second = 0;
  std::int64_t millis = 0;
  if (at < s.size() && s[at] == ':') {
    auto sec = digits(s, at + 1, 2);
    if (!sec) return std::nullopt;
    second = *sec;
    at += 3;
    if (at < s.size() && s[at] == '.') {
      std::size_t d = at + 1;
      // The scale runs 100, 10, 1, then 0: ".5" gives 500 ms and ".1239" gives 123.
      std::int64_t scale = 100;
      while (d < s.size() && s[d] >= '0' && s[d] <= '9') {
        millis += (s[d] - '0') * scale;  // digits past the third are dropped
        scale /= 10;
        ++d;
      }
      if (d == at + 1) return std::nullopt;
      at = d;
    }
  }
  if (*hour > 24 || *minute > 59 || second > 59) return std::nullopt;
  // Hour 24 is taken only as 24:00 exactly, which comes out as midnight of the following day.
  if (*hour == 24 && (*minute != 0 || second != 0 || millis != 0)) return std::nullopt;
  const std::int64_t clock = ((*hour * 60 + *minute) * 60 + second) * 1000 + millis;
  if (at == s.size()) {
    // No offset: the local wall time.
    std::tm tm{};
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = *hour;
    tm.tm_min = *minute;
    tm.tm_sec = second;
    // A negative value has mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000 + millis;
  }
  std::int64_t offset = 0;
  if (s[at] == 'Z' && at + 1 == s.size()) {
    offset = 0;
  } else if ((s[at] == '+' || s[at] == '-') && s.size() == at + 6 && s[at + 3] == ':') {
    auto oh = digits(s, at + 1, 2);
    auto om = digits(s, at + 4, 2);
    if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
    offset = (*oh * 60 + *om) * 60'000 * (s[at] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // Local time runs ahead of UTC by the offset, so it is subtracted: 12:00+02:00 is 10:00 UTC.
  return date_days * 86'400'000 + clock - offset;
}

std::string local_month_key(std::int64_t ms) {
  std::tm tm{};
  if (!local_fields(ms, tm)) return {};
  const int year = tm.tm_year + 1900;
  const int month = tm.tm_mon + 1;
  std::string out = std::to_string(year);
  // Year 987 becomes "0987", keeping the year at four digits.
  if (year >= 0 && year < 1000) out.insert(0, 4 - out.size(), '0');
  out.push_back('-');
  out.push_back(static_cast<char>('0' + month / 10));
  out.push_back(static_cast<char>('0' + month % 10));
  return out;
}

std::int64_t local_month_start(std::int64_t ms) {
  std::tm tm{};
  if (!local_fields(ms, tm)) return ms;
  tm.tm_mday = 1;
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  // The first of the month may lie across a clock change from `ms`, so the flag localtime_r set
  // must not carry over.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

}  // namespace vk::store
