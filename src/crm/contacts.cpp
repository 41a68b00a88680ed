/*
 * Reads and changes contact documents within the company of the caller's session. The public
 * functions first obtain ctx through VK_DESK_SESSION and pass its companyId to the store, so the
 * organisation never comes from an argument. Deals have no documents of their own: the deal
 * functions load the contact, change a copy of its deal list and hand the complete list to
 * write_deals. Failures travel back as error results.
 */
#include "crm/contacts.hpp"

#include "desk/records.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::crm {

namespace {

constexpr const char* kCollection = "contacts";
constexpr const char* kNotFound = "Contact not found";

// Turns an absent contact into an error, for the functions that are about to change one;
// get_contact uses doc_or_null instead.
Result<json::object> found(const AppState& app, const desk::SessionContext& ctx, std::string_view id) {
  return desk::found_doc(app, kCollection, ctx.companyId, id, kNotFound);
}

// The common start of the list functions, which add their own filter, order and limit.
Result<store::OrgDocs> listed(const AppState& app, const desk::SessionContext& ctx) {
  return store::view_org_docs(app, kCollection, ctx.companyId);
}

// Gives the id as text so that it can be compared with the one the caller sent; a missing or
// unreadable id gives an empty text.
std::string deal_id_of(const json::value& deal) {
  const json::value* id = json::find(deal, "dealId");
  if (!id) return {};
  return store::record_id_text(*id).value_or(std::string());
}

// Returns a copy, so the contact stays as loaded until write_deals. A missing list, or a value
// that is not a list, counts as empty, which lets the first deal be added to any contact.
json::array deals_of(const json::object& contact) {
  const json::value* d = contact.if_contains("deals");
  return d && d->is_array() ? d->get_array() : json::array();
}

// The patch holds the complete list, so callers must pass the deals they want to keep as well as
// the changed one. The contact's updatedAt moves in the same write.
Result<json::value> write_deals(const AppState& app, const desk::SessionContext& ctx, std::string_view contact_id,
                                json::array deals) {
  json::object patch;
  patch["deals"] = std::move(deals);
  patch["updatedAt"] = store::now_iso();
  auto updated = store::update_org_doc(app, kCollection, ctx.companyId, contact_id, patch);
  if (!updated) return std::move(updated).take_error();
  return json::value(std::move(*updated));
}

}  // namespace

Result<json::value> get_contact(const AppState& app, const SessionState& session, std::string_view contact_id) {
  VK_DESK_SESSION(ctx)
  return desk::doc_or_null(app, kCollection, ctx->companyId, contact_id);
}

Result<json::value> create_contact(const AppState& app, const SessionState& session, const json::value& data) {
  VK_DESK_SESSION(ctx)
  if (!data.is_object()) return err("Invalid contact payload");
  json::object doc = desk::payload_without(data.get_object(), {});
  // One time for both fields, so a new contact has equal stamps. They are set after the payload is
  // copied and replace any the caller sent.
  std::string now = store::now_iso();
  doc["createdAt"] = now;
  doc["updatedAt"] = now;
  // Only a missing key is filled in; a list that was sent stays as it is, whatever its type.
  for (const char* list : {"emails", "phones", "deals"})
    if (!doc.contains(list)) doc[list] = json::array();
  auto stored = store::insert_doc_named(app, kCollection, ctx->companyId, std::move(doc), "contactId");
  if (!stored) return std::move(stored).take_error();
  return json::value(std::move(*stored));
}

Result<json::value> update_contact(const AppState& app, const SessionState& session, std::string_view contact_id,
                                   const json::value& data) {
  VK_DESK_SESSION(ctx)
  auto contact = found(app, *ctx, contact_id);
  // The contact is looked up before the payload is judged, so an unknown id is reported first even
  // when the data is bad too.
  if (!contact) return std::move(contact).take_error();
  if (!data.is_object()) return err("Invalid update payload");
  // The document's _id is kept out of the patch, so an update cannot give the contact another
  // identity.
  json::object patch = desk::payload_without(data.get_object(), {"_id"});
  patch["updatedAt"] = store::now_iso();
  auto updated = store::update_org_doc(app, kCollection, ctx->companyId, contact_id, patch);
  if (!updated) return std::move(updated).take_error();
  return json::value(std::move(*updated));
}

Result<bool> delete_contact(const AppState& app, const SessionState& session, std::string_view contact_id) {
  VK_DESK_SESSION(ctx)
  auto removed = store::delete_org_doc(app, kCollection, ctx->companyId, contact_id);
  // The store answers false when nothing was deleted, and that becomes an error here. A success is
  // therefore always true, and a store failure passes through the return below.
  if (removed && !*removed) return err(kNotFound);
  return removed;
}

Result<store::OrgDocs> search_contacts(const AppState& app, const SessionState& session, std::string_view org_id,
                                    std::string_view query) {
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  // Prepared once, outside the filter that runs for each contact.
  std::string q = desk::lowered_query(query);
  auto docs = listed(app, *ctx);
  if (!docs) return docs;
  docs->keep_if([&](const json::value& c) { return store::contact_matches(c, q); });
  return docs;
}

Result<store::OrgDocs> get_contacts_by_org(const AppState& app, const SessionState& session, std::string_view org_id) {
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  auto docs = listed(app, *ctx);
  // A failed read skips the sort and is returned as it came.
  if (docs) desk::sort_newest(*docs, "createdAt");
  return docs;
}

Result<store::OrgDocs> get_contacts_for_current_org(const AppState& app, const SessionState& session,
                                                 std::optional<std::uint64_t> limit) {
  VK_DESK_SESSION(ctx)
  auto docs = listed(app, *ctx);
  if (!docs) return docs;
  // The sort must come before the cut, or the contacts kept would not be the newest ones.
  desk::sort_newest(*docs, "createdAt");
  desk::keep_first(*docs, limit, 500);
  return docs;
}

Result<json::value> add_deal_to_contact(const AppState& app, const SessionState& session, std::string_view contact_id,
                                        const json::value& deal) {
  VK_DESK_SESSION(ctx)
  auto contact = found(app, *ctx, contact_id);
  if (!contact) return std::move(contact).take_error();
  if (!deal.is_object()) return err("Invalid deal payload");
  json::object d = deal.get_object();
  // An id sent with the deal is kept; a new one is made only when the key is missing.
  if (!d.contains("dealId")) d["dealId"] = store::new_object_id();
  json::array deals = deals_of(*contact);
  deals.push_back(std::move(d));
  return write_deals(app, *ctx, contact_id, std::move(deals));
}

Result<json::value> update_deal_on_contact(const AppState& app, const SessionState& session,
                                           std::string_view contact_id, std::string_view deal_id,
                                           const json::value& data) {
  VK_DESK_SESSION(ctx)
  auto contact = found(app, *ctx, contact_id);
  if (!contact) return std::move(contact).take_error();
  if (!data.is_object()) return err("Invalid deal update payload");
  json::array deals = deals_of(*contact);
  bool matched = false;
  for (auto& d : deals) {
    // There is no early exit, so the loop reaches every deal with the id. Entries that are not
    // objects are passed over and stay in the list.
    if (!d.is_object() || deal_id_of(d) != deal_id) continue;
    matched = true;
    // Merges key by key: {"stage":"won"} on a deal with stage "lead" and value 5 changes the stage
    // and leaves the value at 5.
    for (const auto& [k, v] : data.get_object())
      if (k != "dealId") d.get_object()[k] = v;
  }
  // Returns before the write, so a miss leaves the contact and its updatedAt untouched.
  if (!matched) return err("Deal not found");
  return write_deals(app, *ctx, contact_id, std::move(deals));
}

Result<json::value> delete_deal_from_contact(const AppState& app, const SessionState& session,
                                             std::string_view contact_id, std::string_view deal_id) {
  VK_DESK_SESSION(ctx)
  auto contact = found(app, *ctx, contact_id);
  if (!contact) return std::move(contact).take_error();
  json::array deals = deals_of(*contact);
  // Taken before the list is moved into filter_docs, because its size cannot be relied on
  // afterwards.
  std::size_t before = deals.size();
  json::array kept = store::filter_docs(std::move(deals), [&](const json::value& d) { return deal_id_of(d) != deal_id; });
  // An unchanged size means that no deal had the id: 3 deals with one match leave 2 and are
  // written, while 3 left of 3 is an error.
  if (kept.size() == before) return err("Deal not found");
  return write_deals(app, *ctx, contact_id, std::move(kept));
}

}  // namespace vk::crm
