// Bulk import of table rows into the organisation's inventory items (match
// key `sku`) or suppliers (match key `name`). One read and one write of the
// collection per import; every row is counted once in created, updated or
// skipped, and rows without their required values, or with a value that
// cannot be stored (a quantity "twelve"), are described in errors. A dry run
// answers what the import would do and writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

struct BulkUpsertResult {
  std::uint64_t created = 0;
  std::uint64_t updated = 0;
  std::uint64_t skipped = 0;
  std::vector<std::string> errors;
};

// The record's JSON text, keys in the order created, updated, skipped, errors.
std::string bulk_result_text(const BulkUpsertResult& result);

Result<BulkUpsertResult> bulk_upsert_inventory_items(const store::AppState& app, const auth::SessionState& session,
                                                     const json::array& rows, bool update_existing,
                                                     bool dry_run = false);
Result<BulkUpsertResult> bulk_upsert_suppliers(const store::AppState& app, const auth::SessionState& session,
                                               const json::array& rows, bool update_existing,
                                               bool dry_run = false);

}  // namespace vk::inventory
