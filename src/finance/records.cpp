/*
 * Holds the shared steps for finance records: cleaning what the page sends, proving that a record
 * belongs to the session's company, and finding an invoice by either of its ids. page_patch builds
 * on page_payload, and own_record settles the company before it reads the collection.
 * find_org_invoice looks up positions in shared documents where find_invoice walks an array.
 */
#include "finance/records.hpp"

#include <algorithm>

#include "accounting/owned_keys.hpp"
#include "finance/org.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/journal.hpp"
#include "store/time.hpp"

namespace vk::finance {

Result<json::object> page_payload(const json::value& data, std::string_view invalid) {
  if (!data.is_object()) return err(std::string(invalid));
  // The check runs on the data as sent, before the owned keys are removed.
  if (auto checked = json::check_amounts(data); !checked) return std::move(checked).take_error();
  return accounting::without_owned_keys(data.get_object(), accounting::PatchKind::Record);
}

Result<json::object> page_patch(const json::value& data, std::string_view invalid) {
  auto patch = page_payload(data, invalid);
  // Set after the cleaning, so it replaces any updatedAt the page sent; a refused payload passes
  // through as its error.
  if (patch) (*patch)["updatedAt"] = json::value(store::now_iso());
  return patch;
}

Result<accounting::OrgSession> own_record(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view collection, std::string_view id,
                                          std::string_view not_found) {
  auto org = session_company(app, session);
  if (!org) return org;
  auto docs = store::read_docs_shared(app, collection);
  if (!docs) return std::move(docs).take_error();
  // The lookup is bound to the company, so another company's record gives the same not_found as
  // one that does not exist.
  if (!store::find_org_doc_index(store::SharedDocs{app, collection, **docs}, org->org, id))
    return err(std::string(not_found));
  return org;
}

bool invoice_matches_id(const json::value& invoice, std::string_view id) {
  // A different _id does not rule the invoice out; its invoiceId is still tried.
  if (auto own = store::doc_id(invoice); own && *own == id) return true;
  const json::value* second = json::find(invoice, "invoiceId");
  if (!second) return false;
  auto text = store::record_id_text(*second);
  return text && *text == id;
}

const json::value* find_invoice(const json::array& invoices, std::string_view id) {
  for (const auto& invoice : invoices)
    if (invoice_matches_id(invoice, id)) return &invoice;
  return nullptr;
}

const json::value* find_org_invoice(const store::SharedDocs& invoices, std::string_view org_id, std::string_view id) {
  auto at = store::positions_with_id(invoices.app, invoices.collection, invoices.docs, id);
  auto named = store::positions_with_text(invoices.app, invoices.collection, invoices.docs, "invoiceId", id,
                                          store::TextMatch::IdText);
  at.insert(at.end(), named.begin(), named.end());
  // Sorting restores stored order across both lookups: with an _id hit at 7 and an invoiceId hit
  // at 3, position 3 is tried first. A position found by both appears twice, which does no harm
  // since the first match in the organisation returns.
  std::sort(at.begin(), at.end());
  for (std::size_t i : at)
    if (store::doc_in_org(invoices.docs[i], org_id)) return &invoices.docs[i];
  return nullptr;
}

bool member_is_one_of(const json::value& doc, std::string_view key, std::initializer_list<std::string_view> texts) {
  for (auto t : texts)
    if (store::member_text_equals(doc, key, t)) return true;
  return false;
}

}  // namespace vk::finance
