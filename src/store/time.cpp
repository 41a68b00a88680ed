/*
 * Converts between epoch milliseconds and ISO text with integer calendar arithmetic alone. Both
 * directions count days in years that begin on 1 March, which puts the leap day last, and
 * kDaysTo1970 shifts between that count and the epoch. Reading lets fields out of range carry over
 * in days_from_civil; parse_time_bound puts the strict check in front of it.
 */
#include "store/time.hpp"

#include <chrono>


namespace vk::store {

namespace {

// Days from 1 March of year 0 to 1 January 1970, the value of days_from_civil(1970, 1, 1).
constexpr std::int64_t kDaysTo1970 = 719468;

// Rounds toward minus infinity.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// "{:04}": at least four characters, zeros after any sign.
std::string year_text(std::int64_t year) {
  const bool negative = year < 0;
  // The magnitude as unsigned, defined for every year.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(year) : static_cast<std::uint64_t>(year);
  std::string digits = std::to_string(magnitude);
  const std::size_t width = negative ? 3 : 4;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// v must lie within 0 to 99.
void two_digits(std::string& out, std::int64_t v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

// A field that is wholly a signed decimal integer: an optional sign, then digits.
std::optional<std::int64_t> field(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  // s must not be empty. The callers pass two or four bytes, which also keeps v far from overflow.
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

}  // namespace

std::int64_t now_millis() {
  using namespace std::chrono;
  const auto since = system_clock::now().time_since_epoch();
  if (since.count() < 0) return 0;
  return duration_cast<milliseconds>(since).count();
}

std::string now_iso() { return iso_from_millis(now_millis()); }

std::string iso_from_millis(std::int64_t ms) {
  const std::int64_t s = ms / 1000;  // toward zero
  // Rounding down keeps second_of_day within 0 to 86399 before 1970 too: s = -1 gives day -1 and
  // second 86399, which is 23:59:59.
  const std::int64_t days = floor_div(s, 86400);
  const std::int64_t second_of_day = s - days * 86400;
  const std::int64_t z = days + kDaysTo1970;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Takes out the era's leap days before dividing, so yoe stays within 0 to 399: doe 1460, a 29
  // February, gives (1460 - 1) / 365 = 3, not 4.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0: doy 306 gives 1532 / 153 = 10, which is January, and the day is
  // 306 - 306 + 1 = 1.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

  std::string out = year_text(year);
  out.reserve(out.size() + 20);
  out.push_back('-');
  two_digits(out, month);
  out.push_back('-');
  two_digits(out, day);
  out.push_back('T');
  two_digits(out, second_of_day / 3600);
  out.push_back(':');
  two_digits(out, (second_of_day % 3600) / 60);
  out.push_back(':');
  two_digits(out, second_of_day % 60);
  out += ".000Z";
  return out;
}

std::optional<std::int64_t> parse_iso_millis(std::string_view text) {
  if (text.size() < 19) return std::nullopt;
  // Every byte read must be a whole ASCII character.
  for (std::size_t i = 0; i < 19; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return std::nullopt;
  // Only the number fields are read; the separators between them may be any ASCII characters.
  auto year = field(text.substr(0, 4));
  auto month = field(text.substr(5, 2));
  auto day = field(text.substr(8, 2));
  auto hour = field(text.substr(11, 2));
  auto minute = field(text.substr(14, 2));
  auto second = field(text.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const std::int64_t days = days_from_civil(*year, *month, *day) - kDaysTo1970;
  return (days * 86400 + *hour * 3600 + *minute * 60 + *second) * 1000;
}

bool has_impossible_time_fields(std::string_view text) {
  // Text that does not read has no fields to judge. Past this line each field is known to read, so
  // the results are dereferenced unchecked.
  if (!parse_iso_millis(text)) return false;
  const std::int64_t year = *field(text.substr(0, 4));
  const std::int64_t month = *field(text.substr(5, 2));
  const std::int64_t day = *field(text.substr(8, 2));
  const std::int64_t hour = *field(text.substr(11, 2));
  const std::int64_t minute = *field(text.substr(14, 2));
  const std::int64_t second = *field(text.substr(17, 2));
  if (month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59)
    return true;
  // The month's length: the first of the next month less the first of this one.
  const std::int64_t length = days_from_civil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                              days_from_civil(year, month, 1);
  // For 2023-02-29 the length is 28, so the day is impossible.
  return day > length;
}

Result<std::optional<std::int64_t>> parse_time_bound(std::string_view text) {
  if (has_impossible_time_fields(text)) return err(kImpossibleTime);
  return parse_iso_millis(text);
}

std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Computed in 128 bits so that no input overflows; the result wraps like
  // the 64-bit arithmetic it stands for.
  using i128 = __int128;
  const i128 y2 = m <= 2 ? i128(y) - 1 : i128(y);
  // Rounds down for negative years: y2 = -1 gives -400 / 400 = -1, and yoe becomes 399.
  const i128 era = (y2 >= 0 ? y2 : y2 - 399) / 400;
  const i128 yoe = y2 - era * 400;
  const i128 mp = m >= 3 ? i128(m) - 3 : i128(m) + 9;
  // Month 13 has mp 10 as January has, but stays in its own year, so 2023-13-01 equals 2024-01-01.
  const i128 doy = (153 * mp + 2) / 5 + d - 1;
  const i128 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era * 146097 + doe);
}

}  // namespace vk::store
