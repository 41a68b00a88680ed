/*
 * Works out what a student owes for a term from the class fee and the cashier payments.
 * build_fee_snapshot finds the student, then the class, then the payments, and term_fee_balance
 * does the arithmetic without touching the store. The snapshot command, the balance query and the
 * receipt all shape their replies from that one snapshot, so their figures agree. The list of all
 * students takes its rows from BalanceRows instead.
 */
#include "school/fees.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/unicode.hpp"
#include "school/balance_rows.hpp"
#include "school/classes.hpp"
#include "school/common.hpp"
#include "school/students.hpp"
#include "store/docs.hpp"

namespace vk::school {

namespace {

// The flat members a receipt receives; the nested "balance" object of the snapshot is deliberately
// not among them.
constexpr const char* kSnapshotKeys[] = {"schoolTermId", "schoolTermLabel", "termFeesTotal", "termFeesPaid",
                                         "termFeesRemaining", "termFeesCredit"};

// Copies the text, because labels must not depend on views into a document.
std::optional<std::string> owned(std::optional<std::string_view> t) {
  return t ? std::optional<std::string>(std::string(*t)) : std::nullopt;
}

}  // namespace

std::optional<std::string> student_display_name(const json::value& student) {
  // The joining space is there even when one name is missing; trimming removes it, and two missing
  // names leave nothing, which becomes none.
  std::string joined = std::string(text_member(student, "firstName").value_or("")) + " " +
                       std::string(text_member(student, "lastName").value_or(""));
  std::string name = unicode::trim(joined);
  if (name.empty()) return std::nullopt;
  return name;
}

json::object term_fee_balance(double fees_per_term, const json::array& txs, std::string_view student_id,
                              const std::optional<SchoolTerm>& given_term, double additional_payment,
                              const std::optional<std::string>& exclude_tx_id, const BalanceLabels& labels) {
  // Callers that give no term get the one current at the moment of the call.
  const SchoolTerm term = given_term ? *given_term : current_school_term();
  const double total = term_payment_total(txs, student_id, term, exclude_tx_id);
  // A negative fee is treated as no fee, so the remaining amount and the percentage never work
  // with one.
  const double fees = fees_per_term > 0 ? fees_per_term : 0;
  // The inner floor keeps a net refund from eating into the new payment: a total of -50 with 100
  // extra gives 100, not 50. The outer floor handles a refund larger than what was paid: 30 with
  // -80 extra gives 0.
  const double paid = std::max(0.0, std::max(total, 0.0) + additional_payment);
  const double remaining = fees - paid > 0 ? fees - paid : 0;
  // Capped while still a double: a payment far beyond the fees has no whole
  // number of its own.
  std::int64_t percent = 0;
  // Without a fee the percentage stays 0, which also avoids dividing by zero.
  if (fees > 0) {
    // Rounded to the nearest whole, so 100 does not prove the term is settled: 996 paid of 1000 is
    // 99.6, shown as 100, with 4 still remaining.
    const double share = std::round(paid / fees * 100);
    if (share >= 100) percent = 100;
    else if (share > 0) percent = static_cast<std::int64_t>(share);
  }

  json::object b;
  b["termId"] = term.id;
  b["termLabel"] = term.label;
  b["termShortLabel"] = term.short_label;
  b["feesPerTerm"] = fees;
  b["paidThisTerm"] = paid;
  b["remainingBalance"] = remaining;
  // Paid beyond the fees: held for the student, never lost from the figures.
  if (paid - fees > 0) b["creditBalance"] = paid - fees;
  b["percentPaid"] = percent;
  if (labels.class_name) b["className"] = *labels.class_name;
  if (labels.student_name) b["studentName"] = *labels.student_name;
  if (labels.student_number) b["studentNumber"] = *labels.student_number;
  b["hasClassFees"] = fees > 0;
  return b;
}

Result<std::optional<json::object>> build_fee_snapshot(const store::AppState& app, std::string_view org,
                                                       std::string_view student_id, double additional_payment,
                                                       const std::optional<std::string>& exclude_tx_id) {
  auto found = find_org_doc_by_id(app, kStudents, org, student_id);
  if (!found) return std::move(found).take_error();
  // No such student is a successful empty result; each caller decides whether that means null or
  // an error.
  if (!*found) return std::optional<json::object>();
  const json::value student(std::move(**found));

  // The student's own className is only the starting label; the name on the class document
  // replaces it below when the class is found.
  BalanceLabels labels{owned(text_member(student, "className")), student_display_name(student),
                       owned(text_member(student, "studentNumber"))};
  double fees = 0;
  // No usable classId, or one that matches no class, leaves the fee at 0 and the snapshot is still
  // built. Failing to read the classes ends it, so an unread fee is never shown as zero.
  if (const json::value* cid = json::find(student, "classId"))
    if (auto id = store::record_id_text(*cid)) {
      auto cls = find_org_doc_by_id(app, kClasses, org, *id);
      if (!cls) return std::move(cls).take_error();
      if (*cls) {
        const json::value c(**cls);
        fees = number_member(c, "feesPerTerm");
        if (auto n = text_member(c, "name")) labels.class_name = std::string(*n);
      }
    }
  auto txs = school_payments(app, org);
  if (!txs) return std::move(txs).take_error();

  json::object balance = term_fee_balance(fees, *txs, student_id, std::nullopt, additional_payment, exclude_tx_id,
                                          labels);
  json::object snap;
  snap["schoolTermId"] = balance["termId"];
  snap["schoolTermLabel"] = balance["termLabel"];
  snap["termFeesTotal"] = balance["feesPerTerm"];
  snap["termFeesPaid"] = balance["paidThisTerm"];
  snap["termFeesRemaining"] = balance["remainingBalance"];
  // Copied only when present: reading it with [] would insert a null creditBalance into the
  // balance, which is itself part of the reply.
  if (const json::value* credit = balance.if_contains("creditBalance")) snap["termFeesCredit"] = *credit;
  // Moved last, since the lines above still read from balance.
  snap["balance"] = std::move(balance);
  return std::optional<json::object>(std::move(snap));
}

Result<json::value> fee_snapshot_reply(const store::AppState& app, const auth::SessionState& session,
                                       const std::string& org_id, const std::string& student_id,
                                       double additional_payment, const std::optional<std::string>& exclude_tx_id) {
  auto s = school_session(app, session, org_id);
  if (!s) return std::move(s).take_error();
  auto snap = build_fee_snapshot(app, s->org, student_id, additional_payment, exclude_tx_id);
  if (!snap) return std::move(snap).take_error();
  if (!*snap) return json::value(nullptr);
  return json::value(std::move(**snap));
}

Result<json::object> get_student_term_fee_balance(const store::AppState& app, const auth::SessionState& session,
                                                  std::string_view student_id, double additional_payment) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  auto snap = build_fee_snapshot(app, s->org, student_id, additional_payment, std::nullopt);
  if (!snap) return std::move(snap).take_error();
  if (!*snap) return err("Student not found");
  // Only the nested balance is returned, without the flat snapshot members that repeat its
  // figures.
  return json::object((**snap)["balance"].get_object(), boost::json::storage_ptr());
}

Result<json::value> get_receipt_fee_info(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view student_id) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  auto snap = build_fee_snapshot(app, s->org, student_id, 0, std::nullopt);
  if (!snap) return std::move(snap).take_error();
  // A receipt shows no fee section without a fee to measure against, so a total of 0 gives null
  // just as an unknown student does.
  if (!*snap || number_member(json::value(**snap), "termFeesTotal") <= 0) return json::value(nullptr);
  json::object info;
  // The credit key is missing unless the student paid beyond the fee, so absent keys are skipped,
  // not sent as null.
  for (const char* key : kSnapshotKeys)
    if (const json::value* v = (*snap)->if_contains(key)) info[key] = *v;
  return json::value(std::move(info));
}

Result<json::array> list_students_with_balances(const store::AppState& app, const auth::SessionState& session,
                                                const std::optional<std::string>& org_id) {
  auto s = school_session(app, session, org_id);
  if (!s) return std::move(s).take_error();
  auto students = store::list_org_docs(app, kStudents, s->org);
  if (!students) return std::move(students).take_error();
  // Sorted before the rows are built, because the reply keeps the order of this array.
  sort_students(*students);
  BalanceRows rows;
  // Loaded once for the whole organisation before the first row is asked for; a failed load ends
  // the request with no partial list.
  if (auto read = rows.load(app, s->org); !read) return std::move(read).take_error();
  json::array out;
  out.reserve(students->size());
  for (const auto& st : *students) out.push_back(rows.row(st));
  return out;
}

}  // namespace vk::school
