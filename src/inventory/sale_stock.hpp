// Taking a point-of-sale order out of stock. Every line with a positive
// quantity finds its item among the organisation's items (by exact id
// first, then by sku, then by name regardless of ASCII case), lowers its
// quantity (never below zero) and logs one OUT movement "POS sale". The
// whole sale is checked before the first write; the items are written
// first, then the movements. If the movements cannot be written, the items
// are put back as they were read, so nothing is deducted twice on a retry.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/docs.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

// What a sale wrote, and how to take it back when a later step of its
// completion fails: the items as written with the ones the sale changed as
// they were read, and the movements as written with the count before it.
struct SaleStockSnapshot {
  json::array items;
  std::vector<std::pair<std::size_t, json::value>> items_before;
  json::array movements;
  std::size_t movements_before = 0;
};

// What a sale takes out of stock, decided without writing and without
// changing `items` (which may be the store's shared documents):
// `items_after` holds the index and the new document, with storage of its
// own, of every item the sale changes, and `movements` its new OUT
// movements.
struct SaleStockPlan {
  std::vector<std::pair<std::size_t, json::value>> items_after;
  json::array movements;
};
Result<SaleStockPlan> plan_pos_sale_stock(const store::SharedDocs& items, std::string_view org_id,
                                          std::string_view user_id, std::string_view order_reference,
                                          const json::array& lines);

// Whether the organisation has movements with the order's reference: that
// sale was taken out of stock before and must not be again.
bool sale_already_taken(const store::SharedDocs& movements, std::string_view org_id,
                        std::string_view order_reference);

// "Inventory item not found for POS sale: {name | id | unknown item}";
// the store's read and write errors.
Result<SaleStockSnapshot> apply_pos_sale_to_stock(const store::AppState& app, std::string_view org_id,
                                                  std::string_view user_id, std::string_view order_reference,
                                                  const json::array& lines);

// Writes the items and then the movements back as the sale read them.
Status restore_pos_sale_stock(const store::AppState& app, SaleStockSnapshot& snapshot);

// The line reported on standard error when putting the stock back fails.
void report_stock_restore_failure(std::string_view cause);

}  // namespace vk::inventory
