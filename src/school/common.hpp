// What every school service shares: the collections, the organisation rule
// of the school commands, and small readers of document members.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "auth/guards.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::school {

inline constexpr std::string_view kSettings = "school_settings";
inline constexpr std::string_view kClasses = "school_classes";
inline constexpr std::string_view kStudents = "school_students";
inline constexpr std::string_view kCashier = "cashier_transactions";

inline constexpr const char* kOtherOrganization = "Cannot access another organization";
inline constexpr const char* kOwnerOnly = "Only the organisation owner can perform this action";

struct SchoolSession {
  auth::SessionContext ctx;
  std::string org;
};

// require_session; a given orgId must be the session's company byte for byte.
Result<SchoolSession> school_session(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& requested = std::nullopt);

// The text of a member, or none when absent or not a text.
std::optional<std::string_view> text_member(const json::value& doc, std::string_view key);
// Any JSON number as a double; anything else (absent included) is 0.
double number_member(const json::value& doc, std::string_view key);
// Unicode upper-casing.
std::string upper(std::string_view text);

// The organisation's document of the collection with that `_id`, or none.
// A collection that cannot be read is a failure, never an absent document.
Result<std::optional<json::object>> find_org_doc_by_id(const store::AppState& app, std::string_view collection,
                                                       std::string_view org, std::string_view id);

// Documents by `_id` text; those without one are left out, the later of two
// with the same id stays.
std::unordered_map<std::string, const json::value*> index_records_by_id(const json::array& docs);

// Removes the organisation's documents with the id; `not_found` when none
// (nothing written). Data null on success.
Result<json::value> delete_org_record(const store::AppState& app, std::string_view collection, std::string_view org,
                                      std::string_view id, const char* not_found);

// The document with the keys that identify its owner removed: a page never
// chooses the organisation of what it creates or changes.
void drop_owner_keys(json::object& doc);

}  // namespace vk::school
