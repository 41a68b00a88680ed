/*
 * Merges invoices, student fee balances and completed collections into one vector of rows, and
 * answers with a page of them plus summary figures. receivables_page loads the three lists and
 * must keep them alive while the rows point into them; the add functions append in display order.
 * receivables_view applies the status filter and search to the page alone, while the figures,
 * slices and trend run over all rows. A row's source decides which fields are filled and which
 * figures it enters.
 */
#include "finance/receivable_views.hpp"

#include <utility>

#include "finance/invoices.hpp"
#include "store/page_values.hpp"
#include "finance/payments.hpp"
#include "school/common.hpp"
#include "school/fees.hpp"
#include "store/local_time.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

using Source = Receivable::Source;

// `doc[a] ?? doc[b]`: the first member that is there and not null.
const json::value* first_present(const json::value& doc, std::string_view a, std::string_view b) {
  // Only a missing or null member falls through to b; an empty text or a 0 in a is kept, unlike in
  // first_truthy.
  const json::value* v = json::find(doc, a);
  return v && !v->is_null() ? v : json::find(doc, b);
}

// `doc[a] || doc[b]`: the first member that is truthy, else the last.
const json::value* first_truthy(const json::value& doc, std::initializer_list<std::string_view> keys) {
  // When no key is truthy, v ends as the lookup of the last key, which is null if that member is
  // absent.
  const json::value* v = nullptr;
  for (auto key : keys) {
    v = json::find(doc, key);
    if (store::page_truthy(v)) return v;
  }
  return v;
}

std::string member_text(const json::value& doc, std::string_view key) { return store::page_text(json::find(doc, key)); }

// The description of an invoice's first line when the first line is a record.
std::string first_line_description(const json::value& inv) {
  const json::value* lines = json::find(inv, "lines");
  // The empty check must precede front(), which needs at least one element.
  if (!lines || !lines->is_array() || lines->get_array().empty()) return {};
  const json::value& first = lines->get_array().front();
  return first.is_object() ? member_text(first, "description") : std::string();
}

bool is_invoice(const Receivable& r) { return r.source == Source::Invoice; }
bool is_collection(const Receivable& r) { return r.source == Source::Pos || r.source == Source::Cashier; }

const char* source_name(Source s) {
  switch (s) {
    case Source::Invoice: return "invoice";
    case Source::SchoolFee: return "school_fee";
    case Source::Pos: return "pos";
    case Source::Cashier: return "cashier";
  }
  return "invoice";
}

void copy_member(json::object& out, const json::value& doc, std::string_view key, std::string_view as) {
  // The value is copied into default storage, so the answer does not depend on the document's
  // memory. An absent member adds no key.
  if (const json::value* v = json::find(doc, key)) out[as] = json::value(*v, boost::json::storage_ptr());
}

}  // namespace

void add_invoice_rows(const store::OrgDocs& invoices, std::vector<Receivable>& rows) {
  for (const auto& inv : invoices) {
    Receivable r;
    r.source = Source::Invoice;
    // The row borrows the document, so the list must outlive the rows and must not be resized
    // meanwhile.
    r.doc = &inv;
    r.id = store::page_text(first_present(inv, "_id", "invoiceId"));
    r.customerName = member_text(inv, "customerName");
    r.customerEmail = member_text(inv, "customerEmail");
    r.description = first_line_description(inv);
    r.total = store::page_amount(json::find(inv, "total"));
    // A status that is missing, empty or not a text becomes "draft". The row's remaining stays
    // unset, so receivable_json leaves that key out for invoices.
    const auto* status = json::find_string(inv, "status");
    r.status = status && !status->empty() ? std::string(*status) : "draft";
    rows.push_back(std::move(r));
  }
}

void add_school_rows(const json::array& students, std::vector<Receivable>& rows) {
  for (const auto& s : students) {
    const json::value* fb = json::find(s, "feeBalance");
    // A shared null value stands for a missing balance, so the lookups below need no separate
    // branch and the student is skipped for lack of hasClassFees.
    static const json::value none;
    const json::value& balance = fb && !fb->is_null() ? *fb : none;
    const json::value* has_fees = json::find(balance, "hasClassFees");
    const double fees = store::page_amount(json::find(balance, "feesPerTerm"));
    // hasClassFees must be a real true, not merely truthy. Writing !(fees > 0) rather than fees <=
    // 0 also drops a NaN.
    if (!has_fees || !has_fees->is_bool() || !has_fees->get_bool() || !(fees > 0)) continue;
    Receivable r;
    r.source = Source::SchoolFee;
    r.doc = &s;
    // The prefix keeps row ids apart within the merged list: a student and a payment with the same
    // _id still get different ones.
    r.id = "school-" + member_text(s, "_id");
    r.customerName = member_text(s, "firstName") + " " + member_text(s, "lastName");
    r.studentNumber = member_text(s, "studentNumber");
    // The student number also fills the email field, so receivable_json sends it under both keys.
    r.customerEmail = r.studentNumber;
    const json::value* cls = json::find(balance, "className");
    // The class named in the balance wins; the student's own className is used only when that one
    // is missing or empty.
    r.className = store::page_text(store::page_truthy(cls) ? cls : json::find(s, "className"));
    r.termLabel = member_text(balance, "termLabel");
    r.description = r.termLabel + " school fees · " + (r.className.empty() ? "Class" : r.className);
    r.total = fees;
    r.remaining = store::page_amount(json::find(balance, "remainingBalance"));
    // Fees of 300 with 120 remaining read "outstanding", and total stays 300. A remainder of 0, or
    // a negative one after overpayment, reads "paid".
    r.status = *r.remaining > 0 ? "outstanding" : "paid";
    rows.push_back(std::move(r));
  }
}

void add_collection_rows(const store::OrgDocs& payments, std::vector<Receivable>& rows) {
  for (const auto& p : payments) {
    const bool pos = store::member_is(p, "sourceType", "pos");
    if (!pos && !store::member_is(p, "sourceType", "cashier")) continue;
    if (!store::member_is(p, "status", "completed")) continue;
    const double amount = store::page_amount(json::find(p, "amount"));
    // Zero and negative amounts get no row, so they count in neither paid nor collectionCount.
    if (!(amount > 0)) continue;
    Receivable r;
    r.source = pos ? Source::Pos : Source::Cashier;
    r.doc = &p;
    r.id = "payment-" + member_text(p, "_id");
    r.customerName = pos ? "POS sale" : "Cashier sale";
    // The first text that is not empty describes the sale: notes, then the transaction id, then
    // the reference.
    r.description = store::page_text(first_truthy(p, {"notes", "transactionId", "reference"}));
    r.total = amount;
    r.remaining = 0;
    r.status = "collected";
    r.receivedBy = member_text(p, "receivedBy");
    rows.push_back(std::move(r));
  }
}

json::object receivable_json(const Receivable& r, const std::string& now_iso) {
  json::object o;
  o["_id"] = r.id;
  o["source"] = source_name(r.source);
  o["customerName"] = r.customerName;
  if (r.customerEmail) o["customerEmail"] = *r.customerEmail;
  if (r.studentNumber) o["studentNumber"] = *r.studentNumber;
  o["description"] = r.description;
  o["total"] = r.total;
  if (r.remaining) o["remaining"] = *r.remaining;
  o["status"] = r.status;
  if (r.source == Source::SchoolFee) {
    o["className"] = r.className;
    o["termLabel"] = r.termLabel;
    o["dueDate"] = now_iso;
  } else if (r.doc) {
    copy_member(o, *r.doc, "createdAt", "createdAt");
    // A collection has no due date of its own here, so its creation time fills both keys.
    copy_member(o, *r.doc, is_invoice(r) ? "dueDate" : "createdAt", "dueDate");
  }
  // The preference is the reverse of the row's _id: with _id "a1" and invoiceId "INV-7", the row
  // has _id "a1" and invoiceId "INV-7". Either one stands in when the other is missing.
  if (is_invoice(r) && r.doc) o["invoiceId"] = store::page_text(first_present(*r.doc, "invoiceId", "_id"));
  if (is_collection(r)) o["receivedBy"] = r.receivedBy;
  return o;
}

bool receivable_overdue(const Receivable& r, std::int64_t now_ms) {
  if (!is_invoice(r) || r.status == "paid" || !r.doc) return false;
  // An invoice without a readable due date is never overdue, and one due exactly at now_ms is not
  // overdue yet.
  auto t = store::page_time(json::find(*r.doc, "dueDate"));
  return t && *t < now_ms;
}

json::object receivable_figures(const std::vector<Receivable>& rows, std::int64_t now_ms) {
  // The month starts in local time, and its figure takes invoices by creation time whatever their
  // status.
  const std::int64_t since = store::local_month_start(now_ms);
  double total = 0, overdue = 0, month = 0, paid = 0;
  std::uint64_t overdue_count = 0, paid_count = 0, invoices = 0, collections = 0, school = 0;
  for (const auto& r : rows) {
    if (!is_invoice(r)) continue;
    ++invoices;
    // Anything but "paid" is owed, drafts included. Overdue money is a part of total, not an
    // addition: an unpaid 250 past its date and a paid 100 give total 250, overdue 250, paid 100.
    if (r.status != "paid") total += r.total;
    if (receivable_overdue(r, now_ms)) {
      overdue += r.total;
      ++overdue_count;
    }
    auto created = store::page_time(json::find(*r.doc, "createdAt"));
    if (created && *created >= since) month += r.total;
    if (r.status == "paid") {
      paid += r.total;
      ++paid_count;
    }
  }
  for (const auto& r : rows) {
    if (r.source != Source::SchoolFee) continue;
    ++school;
    // `remaining || total`: a balance of 0 counts the term's fees
    if (r.status == "outstanding") total += r.remaining.value_or(0) != 0 ? *r.remaining : r.total;
  }
  for (const auto& r : rows) {
    if (!is_collection(r)) continue;
    ++collections;
    // Collections are money already received, so they raise paid and, below, paidCount. School
    // rows that are paid enter neither.
    paid += r.total;
  }
  paid_count += collections;
  json::object out;
  out["total"] = total;
  out["overdue"] = overdue;
  out["overdueCount"] = overdue_count;
  out["month"] = month;
  out["paid"] = paid;
  out["paidCount"] = paid_count;
  out["invoiceCount"] = invoices;
  out["collectionCount"] = collections;
  out["schoolCount"] = school;
  return out;
}

json::array receivable_status_slices(const std::vector<Receivable>& rows) {
  store::KeyedSums sums;
  for (const auto& r : rows)
    if (is_invoice(r)) sums.add(school::upper(r.status), r.total);
  return sums.slices();
}

json::object receivable_trend(const std::vector<Receivable>& rows) {
  store::MonthSums sums;
  for (const auto& r : rows) {
    if (!is_invoice(r)) continue;
    // An invoice without a readable creation time is left out of the trend, though the slices and
    // figures still count it.
    if (auto t = store::page_time(json::find(*r.doc, "createdAt"))) sums.add(*t, r.total);
  }
  return sums.last(6);
}

bool receivable_matches(const Receivable& r, const std::string& status, const store::Search& search) {
  // The status must match exactly, in the row's own spelling; "all" lets each source through. A
  // status such as "outstanding" selects school rows, and "collected" selects collections.
  if (status != "all" && r.status != status) return false;
  if (search.empty()) return true;
  // The amount is searched as text, beside the names, description and row id.
  const std::string total = store::script_number_text(r.total);
  return search.finds({r.customerName, r.customerEmail ? std::string_view(*r.customerEmail) : std::string_view(),
                       r.studentNumber ? std::string_view(*r.studentNumber) : std::string_view(), r.description, total,
                       r.id});
}

json::object receivables_view(const std::vector<Receivable>& rows, const ReceivableQuery& query, std::int64_t now_ms,
                              const std::string& now_iso) {
  const store::Search search(query.search);
  // The filtered view holds pointers into rows, which stay valid because rows is not changed here.
  std::vector<const Receivable*> view;
  for (const auto& r : rows)
    if (receivable_matches(r, query.status, search)) view.push_back(&r);
  const store::PageSpan span = store::page_span(view.size(), query.at);
  json::array page;
  page.reserve(span.to - span.from);
  // The span includes from and excludes to: from 20 to 25 draws five rows. Only these are turned
  // into JSON.
  for (std::uint64_t i = span.from; i < span.to; ++i) page.push_back(receivable_json(*view[i], now_iso));
  json::object out;
  out["total"] = static_cast<std::uint64_t>(view.size());
  out["page"] = span.page;
  out["pageSize"] = span.pageSize;
  out["rows"] = std::move(page);
  // These three take rows, not view, so filtering or searching the list does not change them.
  out["figures"] = receivable_figures(rows, now_ms);
  out["byStatus"] = receivable_status_slices(rows);
  out["trend"] = receivable_trend(rows);
  return out;
}

Result<json::object> receivables_page(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id, const ReceivableQuery& query) {
  // The first list that fails ends the call with its error, so figures are never built from only
  // some of the sources.
  auto invoices = list_invoices(app, session, org_id, std::nullopt, std::nullopt);
  if (!invoices) return std::move(invoices).take_error();
  auto students = school::list_students_with_balances(app, session, org_id);
  if (!students) return std::move(students).take_error();
  auto payments = list_payments(app, session, org_id);
  if (!payments) return std::move(payments).take_error();
  std::vector<Receivable> rows;
  // This is an upper bound, since students without fees and uncompleted payments get no row.
  rows.reserve(invoices->size() + students->size() + payments->size());
  add_invoice_rows(*invoices, rows);
  add_school_rows(*students, rows);
  add_collection_rows(*payments, rows);
  // The answer holds copies of what it shows, so it stays valid after the three lists are released
  // on return.
  return receivables_view(rows, query, store::now_millis(), store::now_iso());
}

}  // namespace vk::finance
