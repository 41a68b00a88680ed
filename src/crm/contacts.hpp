// Contacts (`contacts`) with their deals kept inside each contact's `deals`
// list. Every operation works in the caller's organisation; another
// organisation's contact reads as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::crm {

using store::AppState;
using auth::SessionState;

Result<json::value> get_contact(const AppState& app, const SessionState& session, std::string_view contact_id);
Result<json::value> create_contact(const AppState& app, const SessionState& session, const json::value& data);
Result<json::value> update_contact(const AppState& app, const SessionState& session, std::string_view contact_id,
                                   const json::value& data);
Result<bool> delete_contact(const AppState& app, const SessionState& session, std::string_view contact_id);
Result<store::OrgDocs> search_contacts(const AppState& app, const SessionState& session, std::string_view org_id,
                                    std::string_view query);
Result<store::OrgDocs> get_contacts_by_org(const AppState& app, const SessionState& session, std::string_view org_id);
// Newest first, at most limit (500).
Result<store::OrgDocs> get_contacts_for_current_org(const AppState& app, const SessionState& session,
                                                 std::optional<std::uint64_t> limit);

Result<json::value> add_deal_to_contact(const AppState& app, const SessionState& session, std::string_view contact_id,
                                        const json::value& deal);
// Every deal with the id takes the keys of data (its dealId stays).
Result<json::value> update_deal_on_contact(const AppState& app, const SessionState& session,
                                           std::string_view contact_id, std::string_view deal_id,
                                           const json::value& data);
Result<json::value> delete_deal_from_contact(const AppState& app, const SessionState& session,
                                             std::string_view contact_id, std::string_view deal_id);

}  // namespace vk::crm
