/*
 * Works out the school term of a moment and decides which transactions count toward a student's
 * fees in it. A millisecond time becomes a day count, then a year and month, then one of three
 * four-month terms with its bounds. term_payment_total goes through the transactions, keeps the
 * student's school payments that count toward term fees and that payment_in_term places in the
 * term, and adds their signed amounts. The rules keep no state; only current_school_term reads the
 * clock.
 */
#include "school/terms.hpp"

#include <cmath>

#include "core/unicode.hpp"
#include "school/common.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::school {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  // Division in C++ rounds toward zero; the step down keeps times before 1970 on the right day: -1
  // ms over kDayMs gives -1, which is 31 December 1969.
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Year and month of a day count from 1970-01-01 (proleptic Gregorian).
void civil_from_days(std::int64_t z, std::int64_t& year, int& month) {
  // Years are counted here from 1 March, which puts the leap day last, so mp 0 is March, and
  // January and February belong to the next calendar year. A day count of 0 gives era 4, yoe 369,
  // doy 306 and mp 10: January of 369 + 1600 + 1 = 1970.
  z += 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

// days_from_civil counts from the civil epoch; 719468 days lie before 1970.
std::int64_t month_start(std::int64_t year, int month) {
  return (store::days_from_civil(year, month, 1) - 719468) * kDayMs;
}

// "YYYY-Tn": a term id that names its year.
bool names_its_year(std::string_view id) {
  // The size check comes first because indexes 4 and 5 are read next. 2025-T1 passes; T1 alone
  // does not.
  if (id.size() < 7 || id[4] != '-' || id[5] != 'T') return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 4 || i == 5) continue;
    if (id[i] < '0' || id[i] > '9') return false;
  }
  return true;
}

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

std::string lowered_member(const json::value& tx, std::string_view key) {
  auto t = text_member(tx, key);
  return t ? unicode::to_lower(*t) : std::string();
}

}  // namespace

SchoolTerm school_term_for_time(std::int64_t ms) {
  std::int64_t year = 0;
  int month = 0;
  civil_from_days(floor_div(ms, kDayMs), year, month);
  static constexpr const char* kLabels[] = {"Jan–Apr", "May–Aug", "Sep–Dec"};
  // Months 1 to 4 give 0, 5 to 8 give 1 and 9 to 12 give 2.
  const int index = (month - 1) / 4;
  const std::string y = std::to_string(year);
  const std::string n = std::to_string(index + 1);
  SchoolTerm t;
  t.id = y + "-T" + n;
  t.label = "Term " + n + " · " + kLabels[index] + " " + y;
  t.short_label = "T" + n + " " + y;
  t.start = month_start(year, index * 4 + 1);
  // One millisecond before the next term starts, so terms neither overlap nor leave gaps; the
  // third runs up to January of the next year.
  t.end = (index == 2 ? month_start(year + 1, 1) : month_start(year, index * 4 + 5)) - 1;
  return t;
}

std::int64_t utc_year(std::int64_t ms) {
  std::int64_t year = 0;
  int month = 0;
  civil_from_days(floor_div(ms, kDayMs), year, month);
  return year;
}

SchoolTerm current_school_term() { return school_term_for_time(store::now_millis()); }

// Absent values become empty texts, which match nothing. Transport and uniform are school fees
// here, though counts_toward_term_fees leaves them out.
bool is_school_fee_payment_type(std::optional<std::string_view> payment_type_id,
                                std::optional<std::string_view> payment_type) {
  const std::string id = unicode::to_lower(payment_type_id.value_or(""));
  const std::string name = unicode::to_lower(payment_type.value_or(""));
  if (id == "tuition-fees" || id == "transport" || id == "uniform-fee") return true;
  return contains(name, "tuition") || contains(name, "transport") || contains(name, "uniform") ||
         contains(name, "school fee");
}

// Works by exclusion: a transaction with neither member counts.
bool counts_toward_term_fees(const json::value& tx) {
  const std::string id = lowered_member(tx, "paymentTypeId");
  const std::string name = lowered_member(tx, "paymentType");
  return !(id == "transport" || contains(name, "transport") || id == "uniform-fee" || contains(name, "uniform"));
}

bool payment_in_term(const json::value& tx, const SchoolTerm& term) {
  const std::string number = term.id.substr(term.id.rfind('-') + 1);  // "T1"
  bool year_given = false;
  if (auto id = text_member(tx, "schoolTermId")) {
    if (*id == term.id) return true;
    // An id with its year belongs to that year's term only: last year's
    // fees never count toward this year's term of the same number.
    year_given = names_its_year(*id);
    if (!year_given && id->size() >= number.size() && id->substr(id->size() - number.size()) == number) return true;
  }
  if (!year_given)
    if (auto label = text_member(tx, "schoolTermLabel")) {
      const std::string lowered = unicode::to_lower(*label);
      std::string n = unicode::to_lower(number);
      if (contains(lowered, n)) return true;
      // Strips the t, so "t1" becomes "1" and a label holding "Term 1" matches.
      n.erase(0, n.find_first_not_of('t'));
      if (contains(lowered, "term " + n)) return true;
    }
  if (auto created = text_member(tx, "createdAt")) {
    auto ms = store::parse_iso_millis(*created);
    // A time that parses and is not 0 settles the question either way; the flag below is asked
    // only without one.
    if (ms && *ms != 0) return *ms >= term.start && *ms <= term.end;
  }
  if (year_given) return false;
  const json::value* flag = json::find(tx, "isSchoolPayment");
  return flag && flag->is_bool() && flag->get_bool();
}

json::array keep_school_payments(json::array docs) {
  return store::filter_docs(std::move(docs), [](const json::value& d) {
    const json::value* flag = json::find(d, "isSchoolPayment");
    return flag && flag->is_bool() && flag->get_bool();
  });
}

double signed_fee_amount(const json::value& tx) {
  // The stored sign is dropped first, so refunds of 50 and of -50 both give -50.
  const double amount = std::fabs(number_member(tx, "amount"));
  auto type = text_member(tx, "type");
  return type && (*type == "refund" || *type == "withdrawal") ? -amount : amount;
}

double term_payment_total(const json::array& txs, std::string_view student_id, const SchoolTerm& term,
                          const std::optional<std::string>& exclude_tx_id) {
  double total = 0;
  for (const auto& tx : txs) {
    const json::value* flag = json::find(tx, "isSchoolPayment");
    if (!flag || !flag->is_bool() || !flag->get_bool()) continue;
    const json::value* sid = json::find(tx, "studentId");
    auto id = sid ? store::record_id_text(*sid) : std::nullopt;
    if (!id || *id != student_id) continue;
    if (exclude_tx_id && store::doc_id(tx) == exclude_tx_id) continue;
    if (!counts_toward_term_fees(tx) || !payment_in_term(tx, term)) continue;
    // Tuition of 300, transport of 40 and a tuition refund of 50 in the term add up to 250.
    total += signed_fee_amount(tx);
  }
  return total;
}

}  // namespace vk::school
