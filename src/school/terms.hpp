// The school term calendar (three fixed terms in each calendar year, UTC)
// and the pure rules over cashier transactions that school fees rest on:
// which are school payments, which count toward term fees, which belong to
// a term, and a student's signed total for a term. None reads a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace vk::school {

struct SchoolTerm {
  std::string id;           // "2025-T1"
  std::string label;        // "Term 1 · Jan–Apr 2025"
  std::string short_label;  // "T1 2025"
  std::int64_t start = 0;   // first millisecond, inclusive
  std::int64_t end = 0;     // last millisecond, inclusive
};

SchoolTerm school_term_for_time(std::int64_t epoch_ms);
// The UTC calendar year of a moment.
std::int64_t utc_year(std::int64_t epoch_ms);
// The term of the system clock (a clock before 1970 reads as 0).
SchoolTerm current_school_term();

bool is_school_fee_payment_type(std::optional<std::string_view> payment_type_id,
                                std::optional<std::string_view> payment_type);
bool counts_toward_term_fees(const json::value& tx);
bool payment_in_term(const json::value& tx, const SchoolTerm& term);
// The documents whose isSchoolPayment is true, in order.
json::array keep_school_payments(json::array docs);
// The magnitude of `amount`, negative for a refund or a withdrawal.
double signed_fee_amount(const json::value& tx);
double term_payment_total(const json::array& txs, std::string_view student_id, const SchoolTerm& term,
                          const std::optional<std::string>& exclude_tx_id);

}  // namespace vk::school
