/*
 * Stores and lists helpdesk tickets for the signed-in account's company. Each operation first gets
 * ctx from the session and uses its companyId for store access. Changes to an existing ticket go
 * through found and then patched, which stamps the time; lists go through org_tickets, which
 * filters and then sorts newest first.
 */
#include "helpdesk/tickets.hpp"

#include "desk/records.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::helpdesk {

namespace {

constexpr const char* kCollection = "helpdesk_tickets";
constexpr const char* kNotFound = "Ticket not found";

// Run before each change to an existing ticket, so an id not found under the session's company
// gives kNotFound and nothing is written.
Result<json::object> found(const AppState& app, const desk::SessionContext& ctx, std::string_view id) {
  return desk::found_doc(app, kCollection, ctx.companyId, id, kNotFound);
}

Result<json::value> patched(const AppState& app, const desk::SessionContext& ctx, std::string_view id,
                            json::object patch) {
  // Set last, so it overrides an updatedAt the client sent.
  patch["updatedAt"] = store::now_iso();
  auto updated = store::update_org_doc(app, kCollection, ctx.companyId, id, patch);
  if (!updated) return std::move(updated).take_error();
  return json::value(std::move(*updated));
}

template <class Pred>
Result<store::OrgDocs> org_tickets(const AppState& app, const desk::SessionContext& ctx, Pred pred) {
  auto docs = desk::org_view(app, kCollection, ctx.companyId);
  // Filters before sorting, so only the kept tickets are sorted.
  if (docs) desk::sort_newest(docs->keep_if(pred), "createdAt");
  return docs;
}

// Compares ids in the text form record_id_text gives. A missing member matches nothing, so
// unassigned tickets never appear in a search by assignee.
bool member_id_is(const json::value& doc, const char* member, std::string_view id) {
  const json::value* m = json::find(doc, member);
  return m && store::record_id_text(*m) == id;
}

}  // namespace

Result<json::value> create_ticket(const AppState& app, const SessionState& session, const json::value& data) {
  // Provides ctx, which the lines below dereference, so it has to come first in each operation.
  VK_DESK_SESSION(ctx)
  if (!data.is_object()) return err("Invalid ticket payload");
  // The client cannot choose the record's id: both names are dropped, and insert_doc_named is told
  // to use "ticketId".
  json::object doc = desk::payload_without(data.get_object(), {"_id", "ticketId"});
  // Read once, so a new ticket has equal creation and update times.
  std::string now = store::now_iso();
  // Written after the payload is copied, so the session's values replace any organisation, creator
  // or times the client sent.
  doc["orgId"] = ctx->companyId;
  doc["createdAt"] = now;
  doc["updatedAt"] = now;
  doc["createdBy"] = ctx->account.id;
  auto stored = store::insert_doc_named(app, kCollection, ctx->companyId, std::move(doc), "ticketId");
  if (!stored) return std::move(stored).take_error();
  return json::value(std::move(*stored));
}

Result<json::value> get_ticket(const AppState& app, const SessionState& session, std::string_view ticket_id) {
  VK_DESK_SESSION(ctx)
  return desk::doc_or_null(app, kCollection, ctx->companyId, ticket_id);
}

Result<json::value> update_ticket(const AppState& app, const SessionState& session, std::string_view ticket_id,
                                  const json::value& data) {
  VK_DESK_SESSION(ctx)
  auto ticket = found(app, *ctx, ticket_id);
  if (!ticket) return std::move(ticket).take_error();
  // Comes after the lookup, so a missing ticket is reported before a malformed patch.
  if (!data.is_object()) return err("Invalid ticket patch");
  // Dropping these members keeps the stored creation time and creator.
  return patched(app, *ctx, ticket_id, desk::payload_without(data.get_object(), {"_id", "createdAt", "createdBy"}));
}

Result<json::value> assign_ticket(const AppState& app, const SessionState& session, std::string_view ticket_id,
                                  std::string_view user_id) {
  VK_DESK_SESSION(ctx)
  auto ticket = found(app, *ctx, ticket_id);
  if (!ticket) return std::move(ticket).take_error();
  // Holds just the assignee; patched adds the update time.
  json::object patch;
  patch["assignedTo"] = user_id;
  return patched(app, *ctx, ticket_id, std::move(patch));
}

Result<json::value> add_message_to_ticket(const AppState& app, const SessionState& session,
                                          std::string_view ticket_id, const json::value& message) {
  VK_DESK_SESSION(ctx)
  auto ticket = found(app, *ctx, ticket_id);
  if (!ticket) return std::move(ticket).take_error();
  const json::value* stored = ticket->if_contains("messages");
  // Starts from a copy of the stored thread, or from an empty one when messages is missing or not
  // an array. The whole thread is written back: two stored messages become an array of three.
  json::array thread = stored && stored->is_array() ? stored->get_array() : json::array();
  json::value entry = message;
  // Replaces a writer named by the client. A message that is not an object has no place for a
  // writer and is stored as it came.
  if (entry.is_object()) entry.get_object()["userId"] = ctx->account.id;
  thread.push_back(std::move(entry));
  json::object patch;
  patch["messages"] = std::move(thread);
  return patched(app, *ctx, ticket_id, std::move(patch));
}

Result<bool> delete_ticket(const AppState& app, const SessionState& session, std::string_view ticket_id) {
  VK_DESK_SESSION(ctx)
  auto ticket = found(app, *ctx, ticket_id);
  // A missing ticket is an error here, before the delete is tried.
  if (!ticket) return std::move(ticket).take_error();
  return store::delete_org_doc(app, kCollection, ctx->companyId, ticket_id);
}

Result<store::OrgDocs> get_tickets_by_org(const AppState& app, const SessionState& session, std::string_view org_id) {
  // A foreign organisation id is refused with an error rather than answered with an empty list.
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  return org_tickets(app, *ctx, [](const json::value&) { return true; });
}

Result<store::OrgDocs> get_tickets_by_status(const AppState& app, const SessionState& session, std::string_view org_id,
                                          std::string_view status) {
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  return org_tickets(app, *ctx, [&](const json::value& d) { return store::member_text_equals(d, "status", status); });
}

// Takes no organisation: the search stays within the session's company.
Result<store::OrgDocs> get_tickets_by_creator(const AppState& app, const SessionState& session, std::string_view user_id) {
  VK_DESK_SESSION(ctx)
  return org_tickets(app, *ctx, [&](const json::value& d) { return member_id_is(d, "createdBy", user_id); });
}

Result<store::OrgDocs> get_tickets_by_assigned(const AppState& app, const SessionState& session,
                                            std::string_view user_id) {
  VK_DESK_SESSION(ctx)
  return org_tickets(app, *ctx, [&](const json::value& d) { return member_id_is(d, "assignedTo", user_id); });
}

Result<store::OrgDocs> get_tickets_for_current_org(const AppState& app, const SessionState& session,
                                                std::optional<std::uint64_t> limit) {
  VK_DESK_SESSION(ctx)
  auto docs = org_tickets(app, *ctx, [](const json::value&) { return true; });
  // Cuts after org_tickets has sorted, so the oldest tickets are the ones left out.
  if (docs) desk::keep_first(*docs, limit, 200);
  return docs;
}

}  // namespace vk::helpdesk
