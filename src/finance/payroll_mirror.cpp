// The expense mirror of payroll records and its catch-up over an organisation.
#include <cstdio>

#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::finance {

using accounting::text_member;

namespace {

constexpr std::int64_t kYear2000Millis = 946684800000;

std::string two_decimals(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  return buf;
}

// The time of a payroll expense for the date repair: a `date` above 0, else a
// `createdAt` other than 0.
std::optional<std::int64_t> payroll_expense_time(const json::value& expense) {
  if (auto* date = json::find_string(expense, "date"))
    if (auto t = store::parse_iso_millis(std::string_view(*date)); t && *t > 0) return t;
  if (auto* created = json::find_string(expense, "createdAt"))
    if (auto t = store::parse_iso_millis(std::string_view(*created)); t && *t != 0) return t;
  return std::nullopt;
}

}  // namespace

Status sync_payroll_record_expense(const store::AppState& app, std::string_view org_id, const json::object& record) {
  const json::value doc(record);
  auto id = store::doc_id(doc);
  if (!id) return err("Payroll record id missing");
  std::string source_ref = "payroll:" + *id;
  auto expenses = store::list_org_docs(app, kExpenses, org_id);
  if (!expenses) return std::move(expenses).take_error();
  for (const auto& e : *expenses)
    if (store::member_text_equals(e, "sourceRef", source_ref)) return {};
  auto gross = accounting::number_or_decimal_text(json::find(doc, "gross"));
  if (!gross || !(*gross > 0)) return {};

  std::string name = text_member(doc, "employeeName").value_or(text_member(doc, "employeeId").value_or("Employee"));
  std::string period = text_member(doc, "payPeriod").value_or("Pay period");
  const json::value* net_value = record.contains("net") ? json::find(doc, "net") : json::find(doc, "netPay");
  double net = accounting::number_or_zero(net_value);
  double paye = accounting::member_number(doc, "zwPaye");
  double nssa = accounting::member_number(doc, "zwNssaEmployee");
  std::string now = store::now_iso();

  json::object expense;
  expense["amount"] = *gross;
  expense["category"] = "Payroll";
  expense["status"] = "approved";
  expense["sourceType"] = "payroll";
  expense["sourceRef"] = json::value(source_ref);
  expense["sourceId"] = json::value(*id);
  expense["description"] = json::value("Salary \u2014 " + name + " \u2014 " + period);
  expense["notes"] = json::value("Zimbabwe payroll \u00b7 Gross " + two_decimals(*gross) + " \u00b7 Net " +
                                 two_decimals(net) + " \u00b7 PAYE " + two_decimals(paye) + " \u00b7 NSSA " +
                                 two_decimals(nssa));
  expense["currency"] = "USD";
  expense["date"] = json::value(now);
  expense["createdAt"] = json::value(now);
  auto stored = store::insert_doc(app, kExpenses, org_id, std::move(expense));
  if (!stored) return std::move(stored).take_error();
  return {};
}

Status sync_all_payroll_expenses(const store::AppState& app, std::string_view org_id) {
  auto records = store::list_org_docs(app, kPayrollRecords, org_id);
  if (!records) return std::move(records).take_error();
  for (const auto& record : *records) {
    Status mirrored = record.is_object() ? sync_payroll_record_expense(app, org_id, record.get_object())
                                         : Status(err("Payroll record id missing"));
    report_sync_failure("[finance] payroll expense sync failed: ", mirrored);
  }
  auto expenses = store::list_org_docs(app, kExpenses, org_id);
  if (!expenses) return std::move(expenses).take_error();
  std::string now = store::now_iso();
  for (const auto& expense : *expenses) {
    if (!store::member_text_equals(expense, "sourceType", "payroll")) continue;
    auto t = payroll_expense_time(expense);
    if (t && *t >= kYear2000Millis) continue;
    auto id = store::doc_id(expense);
    if (!id) continue;
    json::object patch{{"date", now}, {"createdAt", now}, {"updatedAt", now}};
    (void)store::update_org_doc(app, kExpenses, org_id, *id, patch);
  }
  return {};
}

}  // namespace vk::finance
