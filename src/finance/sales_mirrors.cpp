// The payment mirrors of completed sales and cashier transactions.
#include <cmath>
#include <iostream>

#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "finance/whole_write.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::finance {

using accounting::text_member;

namespace {

// Copies the member when the source has the key, whatever its value.
bool copy_member(const json::object& from, std::string_view key, json::object& to, std::string_view as) {
  // A key holding null counts as present, so a caller that falls back on false does not fall back
  // for it.
  auto it = from.find(key);
  if (it == from.end()) return false;
  to[as] = it->value();
  return true;
}

// Without text the key is left out rather than stored as null.
void put_text(json::object& to, std::string_view key, const std::optional<std::string>& text) {
  if (text) to[key] = json::value(*text);
}

// Takes both "card" and "credit_card" as card payments; a missing or unlisted method ends as
// "cash".
std::string cashier_method(const std::optional<std::string>& method) {
  if (method && (*method == "card" || *method == "credit_card")) return "credit_card";
  if (method && (*method == "check" || *method == "bank_transfer")) return "bank_transfer";
  return "cash";
}

bool mirrored_in(const store::SharedDocs& payments, std::string_view org_id, std::string_view source_ref) {
  return !mirrors_of(payments, org_id, source_ref).empty();
}

// Declared here because pos_order_payment calls it ahead of its definition in the second unnamed
// namespace below.
std::optional<json::object> pos_payment_fields(const json::object& order);

// The mirror as stored: a new `_id`, the organisation, a `createdAt`.
Result<std::optional<json::object>> stamped(std::string_view org_id, json::object payment) {
  auto doc = store::stamp_new_org_doc(org_id, std::move(payment));
  if (!doc) return std::move(doc).take_error();
  return std::optional<json::object>(std::move(doc).value());
}

// Builds the record's mirror against the stored payments and appends it.
Status mirror_into_payments(const store::AppState& app, std::string_view org_id, const json::object& record,
                            MirrorBuild build) {
  // An error is passed on, an empty optional means nothing is due and counts as success, and a
  // payment is appended.
  auto payment = build_mirror(app, kPayments, org_id, record, build);
  if (!payment) return std::move(payment).take_error();
  if (!*payment) return {};
  return store::append_doc(app, kPayments, std::move(**payment));
}

}  // namespace

std::string normalize_pos_payment_method(const std::optional<std::string>& method) {
  if (method && *method == "card") return "credit_card";
  if (method && (*method == "check" || *method == "bank_transfer")) return "bank_transfer";
  return "cash";
}

// Lets a caller log a failed sync and carry on; a success prints nothing. The prefix is written as
// given, so it must bring its own separator before the error text.
void report_sync_failure(std::string_view prefix, const Status& status) {
  if (status) return;
  std::cerr << prefix << status.error() << '\n';
  std::cerr.flush();
}

Status sync_pos_order_payment(const store::AppState& app, std::string_view org_id, const json::object& order) {
  return mirror_into_payments(app, org_id, order, pos_order_payment);
}

// Gives an empty optional when no mirror is due. The status is tested before the id, so an order
// that is not completed yields none even without an id, while a completed one without an id is an
// error.
Result<std::optional<json::object>> pos_order_payment(std::string_view org_id, const json::object& order,
                                                      const store::SharedDocs& payments) {
  const json::value doc(order);
  if (!store::member_text_equals(doc, "status", "completed")) return std::optional<json::object>();
  auto id = store::doc_id(doc);
  if (!id) return err("POS order id missing");
  // This has to be the same text that pos_payment_fields stores as sourceRef; if the two differed,
  // each sync would add another payment for the same order.
  if (mirrored_in(payments, org_id, "pos:" + *id)) return std::optional<json::object>();
  auto payment = pos_payment_fields(order);
  if (!payment) return std::optional<json::object>();
  return stamped(org_id, std::move(*payment));
}

namespace {

// The payment of a completed order with an id; none for a total of 0 or less.
std::optional<json::object> pos_payment_fields(const json::object& order) {
  const json::value doc(order);
  auto id = store::doc_id(doc);
  if (!id) return std::nullopt;
  const std::string source_ref = "pos:" + *id;
  double amount = json::to_cents(accounting::decimal_as_f64(json::find(doc, "total")));
  // The test comes after to_cents, so the value judged is the one stored; written as a negation,
  // it also turns away NaN.
  if (!(amount > 0)) return std::nullopt;

  json::object payment;
  payment["amount"] = amount;
  payment["method"] = json::value(normalize_pos_payment_method(text_member(doc, "paymentMethod")));
  payment["status"] = "completed";
  payment["sourceType"] = "pos";
  payment["sourceRef"] = json::value(source_ref);
  payment["sourceId"] = json::value(*id);
  put_text(payment, "transactionId", text_member(doc, "orderId"));
  put_text(payment, "reference", text_member(doc, "paymentReference"));
  payment["notes"] = "POS sale";
  // The presence of the key decides, not its content: a completedByName that gives no text leaves
  // receivedBy out, and createdByName is not tried.
  if (order.contains("completedByName"))
    put_text(payment, "receivedBy", text_member(doc, "completedByName"));
  else
    put_text(payment, "receivedBy", text_member(doc, "createdByName"));
  // The payment is dated by the sale's completion, and by the order's creation only when
  // completedAt is absent. A null completedAt is still copied.
  if (!copy_member(order, "completedAt", payment, "createdAt")) copy_member(order, "createdAt", payment, "createdAt");
  return payment;
}

}  // namespace

// Builds the counter-entry from the stored sale mirror and not from the order's total, so a refund
// reverses what was recorded: a sale of 25.50 gives -25.50, and the two sum to 0. Without a sale
// mirror there is nothing to reverse and none is made.
Result<std::optional<json::object>> pos_refund_payment(std::string_view org_id, const json::object& order,
                                                       const store::SharedDocs& payments) {
  const json::value doc(order);
  if (!store::member_text_equals(doc, "status", "refunded")) return std::optional<json::object>();
  auto id = store::doc_id(doc);
  if (!id) return err("POS order id missing");
  // A prefix of its own keeps the refund apart from the sale: for id 7f the sale is "pos:7f" and
  // the refund "pos:refunded:7f", so neither blocks the other.
  const std::string source_ref = "pos:refunded:" + *id;
  if (mirrored_in(payments, org_id, source_ref)) return std::optional<json::object>();
  const auto sales = mirrors_of(payments, org_id, "pos:" + *id);
  // With several sale mirrors the last in stored order is used. The pointer leads into `payments`,
  // which must stay alive for the whole build.
  const json::value* sale = sales.empty() ? nullptr : sales.back();
  if (!sale || !sale->is_object()) return std::optional<json::object>();
  double amount = json::to_cents(accounting::member_number(*sale, "amount"));
  if (amount == 0) return std::optional<json::object>();

  json::object payment;
  // Copied as stored, so the method is not normalised again, and a key the sale lacks stays
  // absent.
  for (const char* key : {"method", "transactionId", "reference", "receivedBy"}) copy_member(sale->get_object(), key, payment, key);
  payment["amount"] = -amount;
  payment["status"] = "completed";
  payment["sourceType"] = "pos";
  payment["sourceRef"] = json::value(source_ref);
  payment["sourceId"] = json::value(*id);
  payment["notes"] = "POS credit note";
  if (!copy_member(order, "refundedAt", payment, "createdAt")) payment["createdAt"] = json::value(store::now_iso());
  return stamped(org_id, std::move(payment));
}

Status sync_cashier_transaction_payment(const store::AppState& app, std::string_view org_id,
                                        const json::object& transaction) {
  return mirror_into_payments(app, org_id, transaction, cashier_transaction_payment);
}

Result<std::optional<json::object>> cashier_transaction_payment(std::string_view org_id,
                                                                const json::object& transaction,
                                                                const store::SharedDocs& payments) {
  const json::value doc(transaction);
  auto type = text_member(doc, "type");
  static constexpr const char* kNotes[][2] = {{"sale", "Cashier sale"},
                                              {"refund", "Cashier refund"},
                                              {"deposit", "Cashier deposit"},
                                              {"withdrawal", "Cashier withdrawal"}};
  // Doubles as the test for a known type: it stays null when the type is missing or not in kNotes,
  // so past the check below *type has a value.
  const char* default_notes = nullptr;
  for (const auto& entry : kNotes)
    if (type && *type == entry[0]) default_notes = entry[1];
  if (!default_notes) return std::optional<json::object>();
  auto id = store::doc_id(doc);
  if (!id) return err("Cashier transaction id missing");
  std::string source_ref = "cashier:" + *id;
  if (mirrored_in(payments, org_id, source_ref)) return std::optional<json::object>();
  auto amount = accounting::number_or_decimal_text(json::find(doc, "amount"));
  if (!amount || *amount == 0) return std::optional<json::object>();
  // Money out of the till is never money received.
  bool out_of_till = *type == "refund" || *type == "withdrawal";
  // The sign comes from the type alone: a refund entered as 20 or as -20 is stored as -20, and a
  // sale of -15 as 15.
  double magnitude = json::to_cents(std::fabs(*amount));
  // Checked again because a small nonzero amount can become 0 in to_cents.
  if (magnitude == 0) return std::optional<json::object>();

  json::object payment;
  payment["amount"] = out_of_till ? -magnitude : magnitude;
  payment["method"] = json::value(cashier_method(text_member(doc, "paymentMethod")));
  payment["status"] = "completed";
  payment["sourceType"] = "cashier";
  payment["sourceRef"] = json::value(source_ref);
  payment["sourceId"] = json::value(*id);
  put_text(payment, "transactionId", text_member(doc, "reference"));
  put_text(payment, "reference", text_member(doc, "reference"));
  payment["notes"] = json::value(text_member(doc, "description").value_or(default_notes));
  payment["cashierType"] = json::value(*type);  // what the page names money going out by
  const json::value* school = json::find(doc, "isSchoolPayment");
  // Only a boolean true counts; text such as "true" leaves the three school fields out.
  if (school && school->is_bool() && school->get_bool()) {
    payment["isSchoolPayment"] = true;
    put_text(payment, "studentName", text_member(doc, "studentName"));
    put_text(payment, "paymentType", text_member(doc, "paymentType"));
  }
  put_text(payment, "receivedBy", text_member(doc, "cashierName"));
  copy_member(transaction, "createdAt", payment, "createdAt");
  return stamped(org_id, std::move(payment));
}

}  // namespace vk::finance
