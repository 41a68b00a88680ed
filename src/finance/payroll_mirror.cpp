// The expense mirror of payroll records and its catch-up over an organisation.
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "accounting/values.hpp"
#include "finance/catch_up.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "finance/whole_write.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/intent.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::finance {

using accounting::text_member;

namespace {

// In epoch milliseconds, as parse_iso_millis gives them. The test against it is inclusive.
constexpr std::int64_t kYear2000Millis = 946684800000;

std::string two_decimals(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  return buf;
}

// The time of a payroll expense for the date repair: a `date` above 0, else a
// `createdAt` other than 0.
std::optional<std::int64_t> payroll_expense_time(const json::value& expense) {
  // A `date` at or before the epoch is passed over: "1970-01-01T00:00:00Z" reads as 0, so
  // `createdAt` decides instead.
  if (auto* date = json::find_string(expense, "date"))
    if (auto t = store::parse_iso_millis(std::string_view(*date)); t && *t > 0) return t;
  if (auto* created = json::find_string(expense, "createdAt"))
    if (auto t = store::parse_iso_millis(std::string_view(*created)); t && *t != 0) return t;
  return std::nullopt;
}

}  // namespace

namespace {

// The expense mirroring a payroll record with this id, not stored; none for
// a gross of 0 or less.
std::optional<json::object> payroll_expense(const json::object& record, const std::string& id) {
  const json::value doc(record);
  const std::string source_ref = "payroll:" + id;
  // Written as "not above 0" so that a gross that is not a number is turned away along with 0 and
  // negative ones.
  auto gross = accounting::number_or_decimal_text(json::find(doc, "gross"));
  if (!gross || !(*gross > 0)) return std::nullopt;

  std::string name = text_member(doc, "employeeName").value_or(text_member(doc, "employeeId").value_or("Employee"));
  std::string period = text_member(doc, "payPeriod").value_or("Pay period");
  // Presence decides, not the value: a record with `net` set to null still uses `net`, and
  // `netPay` is read only when there is no `net` member.
  const json::value* net_value = record.contains("net") ? json::find(doc, "net") : json::find(doc, "netPay");
  double net = accounting::number_or_zero(net_value);
  double paye = accounting::member_number(doc, "zwPaye");
  double nssa = accounting::member_number(doc, "zwNssaEmployee");
  std::string now = store::now_iso();

  json::object expense;
  // The expense is the gross, not what the employee receives: for gross 1000 and net 800 the
  // amount is 1000, and the net shows only in the notes as "Net 800.00".
  expense["amount"] = *gross;
  expense["category"] = "Payroll";
  expense["status"] = "approved";
  expense["sourceType"] = "payroll";
  expense["sourceRef"] = json::value(source_ref);
  expense["sourceId"] = json::value(id);
  expense["description"] = json::value("Salary \u2014 " + name + " \u2014 " + period);
  // Made from the record's values alone, with no time in it. payroll_record_expense_followed
  // compares this text with the stored one, so anything that varied between calls would make each
  // follow look like a change.
  expense["notes"] = json::value("Zimbabwe payroll \u00b7 Gross " + two_decimals(*gross) + " \u00b7 Net " +
                                 two_decimals(net) + " \u00b7 PAYE " + two_decimals(paye) + " \u00b7 NSSA " +
                                 two_decimals(nssa));
  expense["currency"] = "USD";
  // The moment of mirroring, not the pay period, which appears only in the description.
  expense["date"] = json::value(now);
  expense["createdAt"] = json::value(now);
  return expense;
}

}  // namespace

// An empty optional means there is nothing to add, either because a mirror is stored already or
// because the gross is not above 0. Only a missing id or a failed stamp is an error.
Result<std::optional<json::object>> payroll_record_expense(std::string_view org_id, const json::object& record,
                                                           const store::SharedDocs& expenses) {
  auto id = store::doc_id(json::value(record));
  if (!id) return err("Payroll record id missing");
  const std::string source_ref = "payroll:" + *id;
  if (!mirrors_of(expenses, org_id, source_ref).empty()) return std::optional<json::object>();
  auto expense = payroll_expense(record, *id);
  if (!expense) return std::optional<json::object>();
  auto stored = store::stamp_new_org_doc(org_id, std::move(*expense));  // dated already
  if (!stored) return std::move(stored).take_error();
  return std::optional<json::object>(std::move(stored).value());
}

// Brings a stored mirror in line with its changed payroll record, or builds the first mirror when
// there is none. The result is a whole document to store, and it is empty when nothing needs
// writing.
Result<std::optional<json::object>> payroll_record_expense_followed(std::string_view org_id,
                                                                    const json::object& record,
                                                                    const store::SharedDocs& expenses) {
  auto id = store::doc_id(json::value(record));
  if (!id) return err("Payroll record id missing");
  const std::string source_ref = "payroll:" + *id;
  const auto mirrors = mirrors_of(expenses, org_id, source_ref);
  // With several mirrors under one reference, only the last is followed. If that one is not an
  // object, the call below finds the reference taken and gives nothing.
  const json::value* mirror = mirrors.empty() ? nullptr : mirrors.back();
  if (!mirror || !mirror->is_object()) return payroll_record_expense(org_id, record, expenses);
  auto now = payroll_expense(record, *id);
  // A record whose gross has dropped to 0 or less leaves its stored mirror as it is.
  if (!now) return std::optional<json::object>();
  // The stored documents are shared, so changes go into a copy with its own storage.
  json::object followed(mirror->get_object(), boost::json::storage_ptr());
  bool changed = false;
  // Only what derives from the record's figures and names is renewed; `_id`, `date`, `createdAt`
  // and `status` keep their stored values, so a follow does not move the expense to another day.
  for (const char* key : {"amount", "description", "notes"}) {
    const json::value* before = followed.if_contains(key);
    if (before && *before == now->at(key)) continue;
    followed[key] = now->at(key);
    changed = true;
  }
  // Returning before `updatedAt` is set keeps an unchanged record from causing a write.
  if (!changed) return std::optional<json::object>();
  followed["updatedAt"] = json::value(store::now_iso());
  return std::optional<json::object>(std::move(followed));
}

Status sync_payroll_record_expense(const store::AppState& app, std::string_view org_id, const json::object& record) {
  auto expense = build_mirror(app, kExpenses, org_id, record, payroll_record_expense);
  if (!expense) return std::move(expense).take_error();
  if (!*expense) return {};
  return store::append_doc(app, kExpenses, std::move(**expense));
}

namespace {

// Payroll expenses without a date from 2000 on are dated now.
bool undated(const json::value& expense, std::string_view org_id) {
  // Expenses of other organisations or other sources are not touched, whatever their dates.
  if (!store::doc_in_org(expense, org_id) || !store::member_text_equals(expense, "sourceType", "payroll")) return false;
  auto t = payroll_expense_time(expense);
  // A time that reads but lies before 2000 is treated like a missing one: a `date` in 1999 is
  // enough, even beside a later `createdAt`, since `date` is taken first.
  if (t && *t >= kYear2000Millis) return false;
  // date_now needs an object to write into, and an expense without an id is left alone.
  return store::doc_id(expense) && expense.is_object();
}

// Setting `date` to the present also makes undated false from then on, so one repair is enough.
void date_now(json::value& expense, const std::string& now) {
  auto& o = expense.get_object();
  o["date"] = now;
  o["createdAt"] = now;
  o["updatedAt"] = now;
}

}  // namespace

namespace {

const MirrorWatch kPayrollMirrors{"payroll", {kPayrollRecords}, kExpenses, {"payroll:"}};

// Mirrors the payroll records the catch-up looks at that have no expense,
// and dates those of its expenses that need it, in one commit for the run.
Status catch_up_payroll(const store::AppState& app, std::string_view org_id, const CatchUp& needed) {
  auto records = store::read_docs_shared(app, kPayrollRecords);
  if (!records) return std::move(records).take_error();
  store::Intent intent;
  // Kept outside the block below, since the new expenses are written only after the stored ones
  // have been let go.
  std::vector<json::value> added;
  // One time for the whole run, so all expenses repaired together carry the same date.
  const std::string now = store::now_iso();
  {
    auto expenses = store::read_docs_shared(app, kExpenses);
    if (!expenses) return std::move(expenses).take_error();
    const store::SharedDocs stored{app, kExpenses, **expenses};
    // `stored` does not show what this run adds, so two payroll records under one id would
    // otherwise each get an expense.
    std::unordered_set<std::string> mirrored;  // by this run
    for (const json::value* record : docs_to_judge({app, kPayrollRecords, **records}, org_id, needed)) {
      auto id = record->is_object() ? store::doc_id(*record) : std::nullopt;
      // A record that cannot be mirrored is reported and passed over, so that it does not hold up
      // the others.
      if (!id) {
        report_sync_failure("[finance] payroll expense sync failed: ", Status(err("Payroll record id missing")));
        continue;
      }
      std::string ref = "payroll:" + *id;
      // The stored mirrors are asked first, then the reference is claimed for this run. It is
      // moved into the set, so `ref` must not be used after this line.
      if (!mirrors_of(stored, org_id, ref).empty() || !mirrored.insert(std::move(ref)).second) continue;
      auto expense = payroll_expense(record->get_object(), *id);
      if (!expense) continue;
      // The id and organisation are set by hand here, where the single-record path uses
      // stamp_new_org_doc.
      auto new_id = store::try_new_object_id();
      if (!new_id) {
        report_sync_failure("[finance] payroll expense sync failed: ", Status(err(new_id.error())));
        continue;
      }
      (*expense)["_id"] = *new_id;
      (*expense)["orgId"] = org_id;
      added.emplace_back(std::move(*expense));
    }
    // Second pass, over the expenses already stored: it repairs dates only and leaves amounts and
    // texts alone.
    for (const json::value* kept : docs_to_judge(stored, org_id, needed)) {
      if (!undated(*kept, org_id)) continue;
      json::value expense(*kept, boost::json::storage_ptr());  // out of the cache's arena
      date_now(expense, now);
      intent.put(kExpenses, std::move(expense));
    }
  }
  // New mirrors join the date repairs in the same intent, so a single commit covers both.
  for (auto& expense : added) {
    if (undated(expense, org_id)) date_now(expense, now);
    intent.put(kExpenses, std::move(expense));
  }
  return intent.commit(app);
}

}  // namespace

// Runs with a default CatchUp, neither asking catch_up_needed first nor recording the outcome with
// caught_up.
Status sync_all_payroll_expenses(const store::AppState& app, std::string_view org_id) {
  return catch_up_payroll(app, org_id, CatchUp{});
}

Status catch_up_payroll_expenses(const store::AppState& app, std::string_view org_id) {
  auto needed = catch_up_needed(app, org_id, kPayrollMirrors);
  if (!needed) return std::move(needed).take_error();
  auto done = catch_up_payroll(app, org_id, *needed);
  // Recorded only once the commit has succeeded; after a failure the run is not marked as caught
  // up, and the error goes to the caller.
  if (done) caught_up(app, org_id, kPayrollMirrors, *needed);
  return done;
}

}  // namespace vk::finance
