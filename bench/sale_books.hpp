// A shop's books for the benchmarks of a sale: `orders` earlier completed
// point-of-sale orders, a tenth as many items (at least ten), two
// movements, one journal entry and one payment per order, written straight
// to the collection files once.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "commands.hpp"
#include "json/json.hpp"
#include "store/file.hpp"
#include "store/time.hpp"
#include "support/owner_root.hpp"

namespace vk::bench {

// The number of earlier orders a benchmark's books hold: VARKONA_BENCH_ORDERS
// when set (a quicker run at a smaller size), else `fallback`.
inline std::int64_t books_orders(std::int64_t fallback) {
  const char* n = std::getenv("VARKONA_BENCH_ORDERS");
  return n && std::atoll(n) > 0 ? std::atoll(n) : fallback;
}

// One data root per size, its owner signed in and its collections filled.
struct SizedRoot : vk::testing::OwnerRoot {
  std::string sold_a, sold_b;  // two items near the end of the list
};

inline json::object sale_line(const std::string& item_id, std::int64_t i) {
  return {{"itemId", item_id}, {"inventoryItemId", item_id}, {"sku", "SKU-" + std::to_string(i)},
          {"name", "Item " + std::to_string(i)}, {"price", 2.5}, {"quantity", 1}};
}

inline void fill(SizedRoot& s, std::int64_t orders) {
  const std::int64_t item_count = orders / 10 > 10 ? orders / 10 : 10;
  json::array items, movements, history, journal, payments;
  std::vector<std::string> ids;
  for (std::int64_t i = 0; i < item_count; ++i) {
    ids.push_back(store::new_object_id());
    items.push_back(json::object{{"_id", ids.back()}, {"orgId", s.org}, {"sku", "SKU-" + std::to_string(i)},
                                 {"name", "Item " + std::to_string(i)}, {"quantity", 1'000'000'000},
                                 {"price", 2.5}, {"location", "Shelf " + std::to_string(i % 20)}});
  }
  for (std::int64_t i = 0; i < orders; ++i) {
    const std::string id = store::new_object_id();
    const std::string at = store::iso_from_millis(1'700'000'000'000 + i * 1000);
    const auto& a = ids[static_cast<std::size_t>(i % item_count)];
    const auto& b = ids[static_cast<std::size_t>((i * 7 + 3) % item_count)];
    history.push_back(json::object{{"_id", id}, {"orgId", s.org}, {"orderId", "ORD-" + std::to_string(i)},
                                   {"status", "completed"}, {"items", json::array{sale_line(a, i), sale_line(b, i)}},
                                   {"subtotal", 5.0}, {"tax", 0.0}, {"total", 5.0}, {"paymentMethod", "cash"},
                                   {"createdBy", "bench"}, {"createdByName", "Bench"}, {"createdAt", at},
                                   {"completedAt", at}});
    for (const auto* item : {&a, &b})
      movements.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"itemId", *item},
                                       {"itemName", "Item"}, {"type", "OUT"}, {"quantity", 1},
                                       {"previousQuantity", 5}, {"newQuantity", 4}, {"reason", "POS sale"},
                                       {"reference", "ORD-" + std::to_string(i)}, {"createdBy", "bench"},
                                       {"createdAt", at}});
    journal.push_back(json::object{
        {"_id", store::new_object_id()}, {"orgId", s.org}, {"date", at}, {"memo", "POS sale"}, {"sourceType", "pos"},
        {"sourceId", id}, {"sourceRef", "pos:completed:" + id},
        {"lines", json::array{json::object{{"accountCode", "1000"}, {"accountName", "Cash on hand"}, {"debit", 5.0},
                                           {"credit", 0.0}},
                              json::object{{"accountCode", "4100"}, {"accountName", "POS & cashier revenue"},
                                           {"debit", 0.0}, {"credit", 5.0}}}},
        {"status", "posted"}, {"postedAt", at}, {"createdAt", at}});
    payments.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"amount", 5.0},
                                    {"method", "cash"}, {"status", "completed"}, {"sourceType", "pos"},
                                    {"sourceRef", "pos:" + id}, {"sourceId", id},
                                    {"transactionId", "ORD-" + std::to_string(i)}, {"notes", "POS sale"},
                                    {"receivedBy", "Bench"}, {"createdAt", at}});
  }
  const store::AppState& app = s.app();
  (void)store::write_docs(app, "journal_entries", journal);
  (void)store::write_docs(app, "payments", payments);
  (void)store::write_docs(app, "inventory_items", items);
  (void)store::write_docs(app, "stock_movements", movements);
  (void)store::write_docs(app, "pos_orders", history);
  s.sold_a = ids[ids.size() - 2];
  s.sold_b = ids.back();
}

// One sale through the commands: an order of the two items created, then
// completed in cash. False when either command failed.
inline json::value sale_order(const SizedRoot& s) {
  return {{"data",
           {{"items", json::array{sale_line(s.sold_a, 1), sale_line(s.sold_b, 2)}},
            {"subtotal", 5.0}, {"tax", 0.0}, {"total", 5.0}, {"paymentMethod", "cash"},
            {"createdBy", nullptr}}}};
}
inline json::value completion(const std::string& order_id) {
  return {{"input", {{"orderId", order_id}, {"method", "cash"}}}};
}
inline bool sell(const SizedRoot& s) {
  const std::string id = data_id(dispatch(s, "pos_create_order_cmd", sale_order(s)));
  if (id.empty()) return false;
  return succeeded(dispatch(s, "pos_complete_order_cmd", completion(id)));
}

}  // namespace vk::bench
