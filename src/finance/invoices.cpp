/*
 * Keeps an organisation's invoices and hands issued ones on to the ledger. Update and delete first
 * look the invoice up within the session's company and go on with its own _id, whichever id the
 * caller gave. Create and update end alike: the document is put into a WholeWrite, posted if its
 * status calls for it, and committed.
 */
#include "finance/invoices.hpp"

#include "accounting/record_postings.hpp"
#include "finance/collections.hpp"
#include "finance/org.hpp"
#include "finance/records.hpp"
#include "finance/whole_write.hpp"
#include "finance/windows.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

// Issued invoices may already be in the ledger under their invoiceId.
bool issued(const json::value& invoice) { return member_is_one_of(invoice, "status", {"sent", "paid", "overdue"}); }

// What a lookup hands on: the invoice is a copy, so it can be used after the shared list is let
// go.
struct Found {
  std::string org;
  std::string id;  // the matched invoice's _id
  json::value invoice;
};

Result<Found> find_own_invoice(const store::AppState& app, const auth::SessionState& session, const std::string& id) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  auto invoices = store::read_docs_shared(app, kInvoices);
  if (!invoices) return std::move(invoices).take_error();
  // The result points into the shared list, so it is valid only while that list is held.
  const json::value* invoice = find_org_invoice({app, kInvoices, **invoices}, org->org, id);
  std::optional<std::string> own_id = invoice ? store::doc_id(*invoice) : std::nullopt;
  // No match and a match without a usable _id end alike, since the later write needs that _id.
  if (!own_id) return err("Invoice not found");
  // The explicit storage_ptr puts the copy on the default memory resource, so it does not depend
  // on the memory behind the shared list.
  return Found{org->org, *own_id, json::value(*invoice, boost::json::storage_ptr())};
}

}  // namespace

// Narrower than issued(): "overdue" locks the invoiceId but does not post by itself.
void post_invoice_if_issued(const store::AppState& app, std::string_view org_id, const json::value& invoice) {
  if (!member_is_one_of(invoice, "status", {"sent", "paid"})) return;
  (void)accounting::post_invoice_record(app, org_id, invoice);
}

Result<json::object> create_invoice(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& data) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  auto invoice = page_payload(data, "Invalid invoice payload");
  if (!invoice) return invoice;
  (*invoice)["orgId"] = json::value(org->org);
  (*invoice)["createdAt"] = json::value(store::now_iso());
  // Filled in only when the key is absent, so an invoiceId from the page stands.
  if (!invoice->contains("invoiceId")) (*invoice)["invoiceId"] = json::value(store::new_object_id());
  // Stamped before anything is put, so the same document is stored, posted and returned.
  auto stored = store::stamp_new_org_doc(org->org, std::move(invoice).value());
  if (!stored) return stored;
  // The invoice and its posting are stored together.
  WholeWrite write(app);
  write.put(kInvoices, json::value(*stored));
  post_invoice_if_issued(app, org->org, json::value(*stored));
  if (auto w = write.commit(); !w) return std::move(w).take_error();
  return stored;
}

Result<json::value> get_invoice(const store::AppState& app, const auth::SessionState& session, const std::string& id) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  auto invoices = store::read_docs_shared(app, kInvoices);
  if (!invoices) return std::move(invoices).take_error();
  // Does its own lookup instead of using find_own_invoice, because here no match is a null answer
  // and not an error.
  const json::value* invoice = find_org_invoice({app, kInvoices, **invoices}, org->org, id);
  return invoice ? json::value(*invoice, boost::json::storage_ptr()) : json::value(nullptr);
}

Result<json::object> update_invoice(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& id, const json::value& patch) {
  auto found = find_own_invoice(app, session, id);
  if (!found) return std::move(found).take_error();
  auto changes = page_patch(patch, "Invalid invoice patch");
  if (!changes) return changes;
  // Judged on the stored status, so a patch that turns a draft into "sent" may still set the
  // invoiceId. Later patches lose only that key and keep their other changes. A new id on a posted
  // invoice would no longer match its ledger entry.
  if (issued(found->invoice)) changes->erase("invoiceId");
  // Uses the _id that was found, as the caller's id may be an invoiceId.
  auto updated = patched_org_record(app, kInvoices, found->org, found->id, *changes);
  if (!updated) return updated;
  WholeWrite write(app);
  write.put(kInvoices, json::value(*updated));
  // Reached on every update that leaves the invoice "sent" or "paid", so going from one to the
  // other offers it for posting twice. Posting it once rests on post_invoice_record.
  post_invoice_if_issued(app, found->org, json::value(*updated));
  if (auto w = write.commit(); !w) return std::move(w).take_error();
  return updated;
}

Result<bool> delete_invoice(const store::AppState& app, const auth::SessionState& session, const std::string& id) {
  auto found = find_own_invoice(app, session, id);
  if (!found) return std::move(found).take_error();
  return store::delete_org_doc(app, kInvoices, found->org, found->id);
}

Result<store::OrgDocs> list_invoices(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const std::optional<std::string>& start,
                                     const std::optional<std::string>& end) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  // The range is checked before the invoices are read, so a refused range costs no read.
  auto window = range_window(start, end);
  if (!window) return std::move(window).take_error();
  auto invoices = store::view_org_docs(app, kInvoices, org->org);
  if (!invoices) return invoices;
  // createdAt is ordered as text, which is time order for ISO stamps such as those set on
  // creation.
  invoices->keep_if([&](const json::value& d) { return dated_inside(d, "createdAt", *window); })
      .sort("createdAt", store::KeyKind::Text, store::Direction::Descending);
  return invoices;
}

}  // namespace vk::finance
