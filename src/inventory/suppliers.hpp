// Suppliers of the signed-in account's organisation (collection
// `suppliers`). A new supplier is always "active"; `_id`, `orgId`,
// `companyId` and `createdAt` are never taken from the page; every update
// of an object patch stamps `updatedAt`.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

inline constexpr const char* kSuppliers = "suppliers";

// "Invalid supplier payload" when data is not an object.
Result<json::value> create_supplier(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& data);
// "Supplier not found"; a patch that is not an object changes nothing.
Result<json::value> update_supplier(const store::AppState& app, const auth::SessionState& session,
                                    std::string_view supplier_id, const json::value& patch);
// "Supplier not found".
Result<json::value> delete_supplier(const store::AppState& app, const auth::SessionState& session,
                                    std::string_view supplier_id);
// By `name`, bytewise ascending (a missing name first); no limit.
Result<store::OrgDocs> list_suppliers(const store::AppState& app, const auth::SessionState& session);

}  // namespace vk::inventory
