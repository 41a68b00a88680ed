// The organisation rules of people and projects (payroll records, leave
// requests, projects and tasks): the session's company, an orgId argument
// that must be it, the page's copy of a record without the keys the back end
// owns, and one record read by its `_id` within the company.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "auth/guards.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::payroll {

inline constexpr const char* kForbidden = "Forbidden";
inline constexpr const char* kInvalidUpdate = "Invalid update payload";

// require_session; the session's company.
Result<std::string> session_org(const store::AppState& app, const auth::SessionState& session);
// The same, refused with "Forbidden" unless `requested` is that company.
Result<std::string> requested_org(const store::AppState& app, const auth::SessionState& session,
                                  std::string_view requested);

// A copy of the object without the given keys; `invalid` when data is not an object.
Result<json::object> object_without(const json::value& data, std::initializer_list<std::string_view> keys,
                                    std::string_view invalid);

// The company's document with this `_id`: none when no document has it or it
// belongs elsewhere; an unreadable collection is an error.
Result<std::optional<json::object>> own_doc(const store::AppState& app, std::string_view collection,
                                            std::string_view org, std::string_view id);

// Whether the document's employeeId reads as this id text.
bool employee_is(const json::value& doc, std::string_view employee_id);


// One kind of record kept per company in its own collection.
struct RecordKind {
  std::string_view collection;
  std::string_view not_found;  // update or delete of an id the company does not hold
};

// The company's record, or null.
Result<json::value> get_record(const store::AppState& app, const auth::SessionState& session, const RecordKind& kind,
                               std::string_view id);
// Patches the company's record with the page's keys (less `_id`, `orgId` and
// `companyId`) and a fresh `updatedAt`; `adjust` may add keys to the patch
// from the stored record first.
using PatchAdjust = std::function<void(const json::object& stored, json::object& patch)>;
Result<json::object> update_record(const store::AppState& app, const auth::SessionState& session,
                                   const RecordKind& kind, std::string_view id, const json::value& data,
                                   const PatchAdjust& adjust = {});
Result<bool> delete_record(const store::AppState& app, const auth::SessionState& session, const RecordKind& kind,
                           std::string_view id);

}  // namespace vk::payroll
