/*
 * Computes the school's headline counts and fee takings afresh on each request. The session check
 * comes first, then students, classes, cashier transactions and settings are loaded, and any
 * failed read ends the request instead of giving partial figures. The figures are then counted in
 * memory from those arrays.
 */
#include "school/dashboard.hpp"

#include "school/classes.hpp"
#include "school/common.hpp"
#include "school/levels.hpp"
#include "school/settings.hpp"
#include "school/terms.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"

namespace vk::school {

namespace {

// A missing or non-text status counts as active; any text other than "active" does not.
bool is_active(const json::value& student) {
  const json::value* s = json::find(student, "status");
  return !s || !s->is_string() || s->get_string() == "active";
}

}  // namespace

// Only a flag of true settles the matter; false or a non-boolean still leaves the payment type to
// decide.
bool is_dashboard_school_payment(const json::value& tx) {
  const json::value* flag = json::find(tx, "isSchoolPayment");
  if (flag && flag->is_bool() && flag->get_bool()) return true;
  return is_school_fee_payment_type(text_member(tx, "paymentTypeId"), text_member(tx, "paymentType"));
}

Result<json::object> school_dashboard_stats(const store::AppState& app, const auth::SessionState& session,
                                            const std::optional<std::string>& org_id) {
  auto s = school_session(app, session, org_id);
  if (!s) return std::move(s).take_error();
  auto students = store::list_org_docs(app, kStudents, s->org);
  if (!students) return std::move(students).take_error();
  auto classes = store::list_org_docs(app, kClasses, s->org);
  if (!classes) return std::move(classes).take_error();
  auto txs = store::list_org_docs(app, kCashier, s->org);
  if (!txs) return std::move(txs).take_error();
  json::array payments = store::filter_docs(std::move(*txs), is_dashboard_school_payment);
  auto settings = load_school_settings(app, s->org);
  if (!settings) return std::move(settings).take_error();

  // Points into *classes, which therefore has to stay unchanged until the level counts are done.
  const auto by_id = index_records_by_id(*classes);
  const auto levels = parse_enabled_levels(settings->if_contains("enabledLevels"));
  std::int64_t active = 0;
  for (const auto& st : *students) active += is_active(st) ? 1 : 0;

  json::array by_level;
  // Only enabled levels get an entry, and only active students are counted, so the entries can add
  // up to less than the totals below.
  for (const auto& level : levels) {
    std::int64_t n_students = 0, n_classes = 0;
    for (const auto& st : *students)
      if (is_active(st) && student_education_level(st, by_id) == level) ++n_students;
    for (const auto& c : *classes)
      if (class_level(c) == level) ++n_classes;
    json::object entry;
    entry["level"] = level;
    entry["students"] = n_students;
    entry["classes"] = n_classes;
    by_level.push_back(std::move(entry));
  }

  // The term's net school takings: refunds and withdrawals count against it.
  const SchoolTerm term = current_school_term();
  double fees = 0;
  for (const auto& tx : payments)
    if (payment_in_term(tx, term)) fees += signed_fee_amount(tx);

  json::object out;
  out["totalStudents"] = static_cast<std::int64_t>(students->size());
  out["activeStudents"] = active;
  out["classCount"] = static_cast<std::int64_t>(classes->size());
  // Counts payments of all terms, unlike the fee sum.
  out["schoolPayments"] = static_cast<std::int64_t>(payments.size());
  // Holds the net sum over the current term, not over a calendar month.
  out["feesThisMonth"] = fees;
  out["enabledLevels"] = level_array(levels);
  const json::value* name = settings->if_contains("institutionName");
  out["institutionName"] = name ? *name : json::value(nullptr);
  out["byLevel"] = std::move(by_level);
  return out;
}

}  // namespace vk::school
