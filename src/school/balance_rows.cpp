/*
 * Prepares an organisation's classes and school payments once, then builds any number of student
 * rows from memory. `load` must succeed before the rows mean anything: it fills the class index
 * and groups the payments by student. `row` then joins a student with its class and its own
 * payments and hands both to the balance calculation, for the term fixed when the object was made.
 */
#include "school/balance_rows.hpp"

#include "school/classes.hpp"
#include "school/common.hpp"
#include "school/fees.hpp"
#include "store/docs.hpp"

namespace vk::school {

namespace {

std::optional<std::string> owned(std::optional<std::string_view> t) {
  return t ? std::optional<std::string>(std::string(*t)) : std::nullopt;
}

}  // namespace

Result<json::array> school_payments(const store::AppState& app, std::string_view org) {
  auto txs = store::list_org_docs(app, kCashier, org);
  if (!txs) return std::move(txs).take_error();
  return keep_school_payments(std::move(*txs));
}

Result<bool> BalanceRows::load(const store::AppState& app, std::string_view org) {
  auto classes = store::list_org_docs(app, kClasses, org);
  if (!classes) return std::move(classes).take_error();
  classes_ = std::move(*classes);
  // The index holds pointers into `classes_`, so it is built only after the array has reached its
  // final place. Changing `classes_` later would leave them dangling.
  by_id_ = index_records_by_id(classes_);
  auto txs = school_payments(app, org);
  if (!txs) return std::move(txs).take_error();
  for (auto& tx : *txs) {
    const json::value* sid = json::find(tx, "studentId");
    // A payment whose `studentId` gives no id text is left out, so it counts in no student's
    // balance.
    if (auto id = sid ? store::record_id_text(*sid) : std::nullopt) by_student_[*id].push_back(std::move(tx));
  }
  return true;
}

std::string BalanceRows::level_of(const json::value& student) const { return student_education_level(student, by_id_); }

json::value BalanceRows::row(const json::value& st) const {
  // One shared empty list lets a student without payments pass a reference, with no array built
  // per row.
  static const json::array none;
  const json::value* cls = nullptr;
  if (const json::value* cid = json::find(st, "classId"))
    if (auto id = store::record_id_text(*cid))
      if (auto it = by_id_.find(*id); it != by_id_.end()) cls = it->second;
  BalanceLabels labels{std::nullopt, student_display_name(st), owned(text_member(st, "studentNumber"))};
  // The class's current name wins, and the student's own `className` serves only when the class is
  // not found or has no name.
  labels.class_name = owned(cls && text_member(*cls, "name") ? text_member(*cls, "name") : text_member(st, "className"));
  // Without a known class the term fee is 0.
  const double fees = cls ? number_member(*cls, "feesPerTerm") : 0;
  // The copy uses default storage, so the row does not depend on the memory of the student it came
  // from.
  json::value row(st, boost::json::storage_ptr());
  if (row.is_object()) {
    json::object& o = row.get_object();
    o["educationLevel"] = level_of(st);
    const std::string id = store::doc_id(st).value_or("");
    auto own = by_student_.find(id);
    o["feeBalance"] = term_fee_balance(fees, own == by_student_.end() ? none : own->second, id, term_, 0, std::nullopt,
                                       labels);
  }
  return row;
}

}  // namespace vk::school
