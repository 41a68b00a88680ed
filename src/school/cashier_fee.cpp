/*
 * Decides whether a cashier transaction is a school fee, by its flag or else its payment type,
 * marks it in place and adds the student's term figures when a snapshot can be built.
 */
#include "school/cashier_fee.hpp"

#include <cmath>

#include "school/common.hpp"
#include "school/fees.hpp"
#include "school/terms.hpp"

namespace vk::school {

void annotate_cashier_school_fee(const store::AppState& app, std::string_view org, json::object& tx) {
  // A copy taken before `tx` changes, so the texts read from it stay valid while members are
  // added.
  const json::value view(tx);
  const json::value* flag = tx.if_contains("isSchoolPayment");
  const bool flagged = flag && flag->is_bool() && flag->get_bool();
  if (!flagged && !is_school_fee_payment_type(text_member(view, "paymentTypeId"), text_member(view, "paymentType")))
    return;
  tx["isSchoolPayment"] = true;
  auto student = text_member(view, "studentId");
  if (!student) return;
  // A payment that does not count adds 0, yet the figures are still copied.
  const double added = counts_toward_term_fees(view) ? signed_fee_amount(view) : 0;
  auto snap = build_fee_snapshot(app, org, *student, added, std::nullopt);
  // Both a failure and an empty snapshot end here, with the mark kept.
  if (!snap || !*snap) return;
  for (const char* key : {"schoolTermId", "schoolTermLabel", "termFeesTotal", "termFeesPaid", "termFeesRemaining",
                          "termFeesCredit"})
    if (const json::value* v = (*snap)->if_contains(key)) tx[key] = *v;
}

}  // namespace vk::school
