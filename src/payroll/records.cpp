/*
 * Keeps payroll records together with what follows from them: an expense, a ledger accrual and an
 * audit trail entry. Creating and updating share one path: settle the company, clean the page's
 * data, refuse a bad gross, work out the pay figures and the employee's name, then gather the
 * writes in a WholeWrite and commit it last. Deleting goes through delete_record and writes its
 * trail entry afterwards. The lists settle the company in the same way, then filter or sort a view
 * of its records.
 */
#include "payroll/records.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "accounting/org.hpp"
#include "accounting/posting.hpp"
#include "audit/trail.hpp"
#include "auth/text.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "finance/whole_write.hpp"
#include "payroll/members.hpp"
#include "payroll/org_docs.hpp"
#include "payroll/zw.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::payroll {

namespace {

constexpr std::string_view kRecords = "payroll_records";
const RecordKind kKind{kRecords, "Payroll record not found"};
constexpr const char* kGrossRequired = "Gross pay must be above 0";

// The keys the Zimbabwean rules write.
constexpr std::string_view kComputedKeys[] = {"currency",   "deductions",     "employerCost",   "net",
                                              "netPay",     "payrollCountry", "zwAidsLevy",     "zwNssaEmployee",
                                              "zwNssaEmployer", "zwPaye"};

// The first of net, netPay and amount that the record has, when a number.
double net_value(const json::object& record) {
  // The first key present decides even when it holds no number: {"net": "900", "netPay": 900}
  // gives 0, not 900.
  for (auto key : {"net", "netPay", "amount"})
    if (const json::value* v = json::find(record, key)) return zw::json_number(v).value_or(0.0);
  return 0.0;
}

std::optional<std::string> employee_name(const json::object& record) {
  for (auto key : {"employeeName", "employeeId"})
    if (const auto* s = json::find_string(record, key)) return std::string(*s);
  return std::nullopt;
}

// What the ledger carries for the record: its employer cost or its net,
// whichever is larger; nothing for a record without pay (a gross of 0 or less).
double accrual_amount(const json::object& stored) {
  // An employer cost of 1045 and a net of 800 give 1045.
  double amount = std::max(zw::payroll_employer_cost(stored), net_value(stored));
  auto gross = zw::json_number(json::find(stored, "gross"));
  // A missing gross, or one that is not a number, does not block the accrual; only a number of 0
  // or less does. Writing the test as "not above 0" also turns away NaN.
  if (!(amount > 0.0) || (gross && !(*gross > 0.0))) return 0.0;
  return amount;
}

void post_accrual(const store::AppState& app, std::string_view org, const json::object& stored) {
  double amount = accrual_amount(stored);
  // A new record without pay posts nothing to the ledger.
  if (!(amount > 0.0)) return;
  std::string id = store::doc_id(json::value(stored)).value_or("");
  accounting::post_payroll_accrual(app, org, id, amount, employee_name(stored));
}

// A gross a record is given, at its creation or by an edit, must be pay: a
// positive JSON number (a text such as "1500" is not one).
bool gross_refused(const json::object& record) {
  const json::value* gross = record.if_contains("gross");
  // An absent gross passes, which lets an edit that touches only other keys through.
  if (!gross) return false;
  auto g = zw::json_number(gross);
  return !g || !(*g > 0.0);
}

// A changed gross of a Zimbabwean record brings its figures along.
void recompute_on_new_gross(const json::object& stored, json::object& patch) {
  const json::value* gross = json::find(patch, "gross");
  const json::value* before = json::find(stored, "gross");
  // Sending the same gross again changes nothing: 1000 over 1000 stops here, so figures already
  // stored are not worked out anew. A stored gross that is not a number counts as changed.
  if (!gross || (before && zw::json_number(before) && zw::json_number(gross) == zw::json_number(before))) return;
  json::object merged = stored;
  // The patch is laid over the stored record so that the rules see it as it will be after the
  // edit, including a country changed in the same patch.
  for (const auto& kv : patch) merged[kv.key()] = kv.value();
  if (!zw::is_zimbabwean(merged)) return;
  auto g = zw::json_number(gross);
  // A gross for which zw::figures gives no result leaves the patch as the page sent it.
  if (!g || !zw::figures(*g)) return;
  json::object computed = zw::compute_zw_payroll(std::move(merged));
  // Only the computed keys go back, so the patch does not rewrite the rest of the record, but they
  // do replace figures the page sent. at() throws on a missing key, so this list must hold only
  // keys that compute_zw_payroll sets.
  for (auto key : kComputedKeys) patch[key] = computed.at(key);
}

// The employee's name beside the id, for the expense, the ledger and the
// trail, when the page sent none: the member's name, as the pages show it.
void name_employee(const store::AppState& app, const auth::SessionContext& ctx, const json::object& record,
                   json::object& out) {
  // `record` and `out` may be the same object, as at creation; an update passes a separate `out`.
  // A name already there is left alone.
  if (const auto* name = json::find_string(record, "employeeName"); name && !name->empty()) return;
  const json::value* e = json::find(record, "employeeId");
  auto id = e ? store::record_id_text(*e) : std::nullopt;
  if (!id) return;
  auto name = hr_member_name(app, ctx.companyId, *id);
  // The signed-in user may be the employee without being found as a member; the account in the
  // session then supplies the name.
  if (!name && *id == ctx.account.id) {
    std::string own = auth::joined_name(ctx.account.firstName, ctx.account.lastName);
    if (!own.empty()) name = own;
  }
  if (name) out["employeeName"] = *name;
}

// The figures an auditor compares across an edit.
json::value pay_figures(const json::object& record) {
  json::object f;
  for (auto key : {"employeeName", "payPeriod", "gross", "net"})
    if (const json::value* v = record.if_contains(key)) f[key] = *v;
  return f;
}

Result<accounting::OrgSession> acting_org(const store::AppState& app, const auth::SessionState& session) {
  return accounting::session_org(app, session, std::nullopt, kForbidden);
}

Status put_trail(finance::WholeWrite& write, const auth::SessionContext& ctx, audit::TrailEvent event) {
  auto entry = audit::trail_entry(ctx, event);
  if (!entry) return std::move(entry).take_error();
  // The entry joins the caller's write and is not stored on its own, so the caller still has to
  // commit.
  write.put(audit::kAuditLogs, json::value(std::move(*entry)));
  return {};
}

void sort_payroll(store::OrgDocs& docs) {
  // Latest pay period first; within one period the newest createdAt leads.
  docs.sort({{"payPeriod", store::KeyKind::Text, store::Direction::Descending},
                          store::SortKey{"createdAt", store::KeyKind::Time, store::Direction::Descending}});
}

}  // namespace

Result<json::value> get_payroll_record(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view id) {
  return get_record(app, session, kKind, id);
}

Result<json::object> create_payroll_record(const store::AppState& app, const auth::SessionState& session,
                                           const json::value& data) {
  auto acting = acting_org(app, session);
  if (!acting) return std::move(acting).take_error();
  const std::string* org = &acting->org;
  auto record = object_without(data, {"companyId"}, "Invalid payroll payload");
  if (!record) return record;
  // Checked before the pay rules run, so they do not work from a gross that is refused.
  if (gross_refused(*record)) return err(kGrossRequired);
  json::object doc = zw::compute_zw_payroll(std::move(record).value());
  // Follows the computation and precedes the stamping, so the expense, the ledger and the trail
  // below see the name.
  name_employee(app, acting->ctx, doc, doc);
  doc["createdAt"] = store::now_iso();
  doc["updatedAt"] = store::now_iso();
  // Set after the page's data was copied, as are the two times above, so values the page sent for
  // them are replaced.
  doc["createdBy"] = acting->ctx.account.id;
  // A recordId from the page is kept; a new one is made only when the key is absent.
  if (!doc.contains("recordId")) doc["recordId"] = store::new_object_id();
  // The steps below read the id and the company's keys from this stamped record, not from the
  // page's data.
  auto stored = store::stamp_new_org_doc(*org, std::move(doc));
  if (!stored) return stored;
  // The record, its expense and its accrual are stored together; the
  // expense mirror never fails the record: its failure is reported.
  finance::WholeWrite write(app);
  write.put(kRecords, json::value(*stored));
  write.put_mirror(finance::kExpenses, *org, *stored, finance::payroll_record_expense,
                   "[payroll] expense sync failed: ");
  post_accrual(app, *org, *stored);
  // The null stands for the state before, as a new record has none. An entry that cannot be made
  // ends the call before the commit.
  if (auto t = put_trail(write, acting->ctx, {"Payroll record created", "payroll", store::doc_id(json::value(*stored)).value_or(""),
                                              nullptr, pay_figures(*stored), employee_subject(app, *org, *stored)});
      !t)
    return std::move(t).take_error();
  if (auto w = write.commit(); !w) return std::move(w).take_error();
  return stored;
}

Result<json::object> update_payroll_record(const store::AppState& app, const auth::SessionState& session,
                                           std::string_view id, const json::value& data) {
  auto acting = acting_org(app, session);
  if (!acting) return std::move(acting).take_error();
  const std::string* org = &acting->org;
  auto stored = own_doc(app, kRecords, *org, id);
  if (!stored || !*stored) return err(std::string(kKind.not_found));
  // createdBy is dropped here as well, so an edit cannot change who is recorded as the creator.
  auto patch = object_without(data, {"_id", "orgId", "companyId", "createdBy"}, kInvalidUpdate);
  if (!patch) return patch;
  if (gross_refused(*patch)) return err(kGrossRequired);
  (*patch)["updatedAt"] = store::now_iso();
  (*patch)["updatedBy"] = acting->ctx.account.id;
  // Runs after gross_refused, so a gross in the patch is already known to be a positive number.
  recompute_on_new_gross(**stored, *patch);
  // Another employee named without a name: the new one's name, not the old.
  if (patch->contains("employeeId") && !patch->contains("employeeName")) {
    json::object renamed;
    // Only the patch is handed over: given the stored record, name_employee would find the former
    // employee's name and stop.
    name_employee(app, acting->ctx, *patch, renamed);
    if (const json::value* n = renamed.if_contains("employeeName")) (*patch)["employeeName"] = *n;
  }
  // The record, its expense and the ledger's difference are stored
  // together; the expense mirror never fails the record.
  finance::WholeWrite write(app);
  // Returns the record as patched. The mirror, the ledger and the trail read from it, because the
  // patch alone may lack the gross or the employee.
  auto updated = write.put_patched(kRecords, *org, id, *patch);
  if (!updated) return updated;
  write.put_mirror(finance::kExpenses, *org, *updated, finance::payroll_record_expense_followed,
                   "[payroll] expense sync failed: ");
  // Receives the full amount the record now calls for, not the change: going from 1045 to 1254
  // passes 1254. An amount of 0 is passed too, unlike at creation, because an earlier accrual may
  // have to be brought down.
  accounting::post_payroll_adjustment(app, *org, store::doc_id(json::value(*updated)).value_or(""),
                                      accrual_amount(*updated), employee_name(*updated));
  if (auto t = put_trail(write, acting->ctx, {"Payroll record updated", "payroll", std::string(id),
                                              pay_figures(**stored), pay_figures(*updated),
                                              employee_subject(app, *org, *updated)});
      !t)
    return std::move(t).take_error();
  if (auto w = write.commit(); !w) return std::move(w).take_error();
  return updated;
}

Result<bool> delete_payroll_record(const store::AppState& app, const auth::SessionState& session,
                                   std::string_view id) {
  auto acting = acting_org(app, session);
  if (!acting) return std::move(acting).take_error();
  // Read before the deletion because the trail entry needs the pay figures and the employee, which
  // cannot be read from the collection afterwards.
  auto stored = own_doc(app, kRecords, acting->org, id);
  if (!stored) return std::move(stored).take_error();
  auto removed = delete_record(app, session, kKind, id);
  // An entry is written only when the deletion reports true, so a refused one leaves no trace of a
  // removal.
  if (removed && *removed && *stored)
    audit::record_trail_entry(app, acting->ctx, {"Payroll record deleted", "payroll", std::string(id),
                                                 pay_figures(**stored), nullptr,
                                                 employee_subject(app, acting->org, **stored)});
  return removed;
}

Result<store::OrgDocs> list_payroll_records(const store::AppState& app, const auth::SessionState& session,
                                            std::string_view org_id) {
  auto org = requested_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  auto docs = store::view_org_docs(app, kRecords, *org);
  // A failed read skips the sort and is returned as the error.
  if (docs) sort_payroll(*docs);
  return docs;
}

Result<store::OrgDocs> list_payroll_by_period(const store::AppState& app, const auth::SessionState& session,
                                              std::string_view org_id, std::string_view pay_period) {
  auto org = requested_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  auto docs = store::view_org_docs(app, kRecords, *org);
  if (docs)
    docs->keep_if([&](const json::value& d) { return store::member_text_equals(d, "payPeriod", pay_period); });
  return docs;
}

Result<store::OrgDocs> list_payroll_by_employee(const store::AppState& app, const auth::SessionState& session,
                                                std::string_view employee_id) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto docs = store::view_org_docs(app, kRecords, *org);
  if (docs)
    docs->keep_if([&](const json::value& d) { return employee_is(d, employee_id); })
        .sort("payPeriod", store::KeyKind::Text, store::Direction::Descending);
  return docs;
}

Result<store::OrgDocs> list_payroll_records_recent(const store::AppState& app, const auth::SessionState& session,
                                                   std::uint64_t limit) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto docs = store::view_org_docs(app, kRecords, *org);
  if (!docs) return docs;
  sort_payroll(*docs);
  // Must follow the sort: with a limit of 2, periods 2024-01, 2024-03 and 2024-02 give 2024-03 and
  // 2024-02, whereas cutting first could lose the latest.
  docs->keep_first(static_cast<std::size_t>(limit));
  return docs;
}

}  // namespace vk::payroll
