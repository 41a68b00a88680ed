// Helpdesk tickets (`helpdesk_tickets`): free-form documents with a message
// thread and an assignee. The organisation and the creator come from the
// session; a message object's `userId` is its writer, the signed-in account.
// Lists never fail once the session and organisation checks pass: an
// unreadable collection lists nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::helpdesk {

using store::AppState;
using auth::SessionState;

Result<json::value> create_ticket(const AppState& app, const SessionState& session, const json::value& data);
Result<json::value> get_ticket(const AppState& app, const SessionState& session, std::string_view ticket_id);
Result<json::value> update_ticket(const AppState& app, const SessionState& session, std::string_view ticket_id,
                                  const json::value& data);
Result<json::value> assign_ticket(const AppState& app, const SessionState& session, std::string_view ticket_id,
                                  std::string_view user_id);
Result<json::value> add_message_to_ticket(const AppState& app, const SessionState& session,
                                          std::string_view ticket_id, const json::value& message);
Result<bool> delete_ticket(const AppState& app, const SessionState& session, std::string_view ticket_id);

Result<store::OrgDocs> get_tickets_by_org(const AppState& app, const SessionState& session, std::string_view org_id);
Result<store::OrgDocs> get_tickets_by_status(const AppState& app, const SessionState& session, std::string_view org_id,
                                          std::string_view status);
Result<store::OrgDocs> get_tickets_by_creator(const AppState& app, const SessionState& session, std::string_view user_id);
Result<store::OrgDocs> get_tickets_by_assigned(const AppState& app, const SessionState& session,
                                            std::string_view user_id);
// Newest first, at most limit (200).
Result<store::OrgDocs> get_tickets_for_current_org(const AppState& app, const SessionState& session,
                                                std::optional<std::uint64_t> limit);

}  // namespace vk::helpdesk
