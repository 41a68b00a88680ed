/*
 * Works out what a sale does to stock and writes it, or takes it back. plan_pos_sale_stock matches
 * lines to items and gathers the new documents without writing; apply_pos_sale_to_stock reads both
 * collections, runs the plan, swaps the results in and keeps the old documents in a snapshot.
 * restore_pos_sale_stock uses that snapshot when the caller has to undo the sale. Items are
 * written before movements in both directions.
 */
#include "inventory/sale_stock.hpp"

#include <iostream>
#include <optional>
#include <string>

#include "core/unicode.hpp"
#include "inventory/clock.hpp"
#include "inventory/items.hpp"
#include "inventory/movements.hpp"
#include "inventory/quantity.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::inventory {

namespace {

// What a sale line says about its item.
struct SaleLine {
  std::optional<std::string> id;   // may be empty: kept for the message only
  std::optional<std::string> sku;  // trimmed, not empty
  std::string name;                // trimmed, may be empty
  std::int64_t sold = 0;
};

// itemId wins whenever the key is there: if its value gives no id, inventoryItemId is not tried.
std::optional<std::string> line_id(const json::value& line) {
  if (const json::value* v = json::find(line, "itemId")) return store::record_id_text(*v);
  if (const json::value* v = json::find(line, "inventoryItemId")) return store::record_id_text(*v);
  return std::nullopt;
}

// None when the line sells nothing (no positive quantity).
std::optional<SaleLine> read_line(const json::value& line) {
  auto sold = lenient_quantity(json::find(line, "quantity"));
  // A fraction is cut first, so 2.9 sells 2, while 0.5 becomes 0 and the line is skipped like one
  // with an unreadable quantity.
  if (!sold || *sold <= 0) return std::nullopt;
  SaleLine out;
  out.sold = *sold;
  out.id = line_id(line);
  if (const auto* sku = json::find_string(line, "sku")) {
    std::string trimmed = unicode::trim(*sku);
    if (!trimmed.empty()) out.sku = std::move(trimmed);
  }
  if (const auto* name = json::find_string(line, "name")) out.name = unicode::trim(*name);
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && unicode::ascii_lower(a) == unicode::ascii_lower(b);
}

// Exact id over all the organisation's items first, then sku, then name:
// the item's index.
std::optional<std::size_t> find_sale_item(const store::SharedDocs& stored, const SaleLine& line,
                                          std::string_view org_id) {
  const json::array& items = stored.docs;
  // An id that matches nothing is not an error yet; the sku and then the name still get their
  // turn.
  if (line.id && !line.id->empty())
    if (auto index = store::find_org_doc_index(stored, org_id, *line.id)) return index;
  if (line.sku) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto* sku = json::find_string(items[i], "sku");
      // The sku must match exactly, case included; only the name ignores ASCII case.
      if (sku && *sku == *line.sku && store::doc_in_org(items[i], org_id)) return i;
    }
  }
  if (!line.name.empty()) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto* name = json::find_string(items[i], "name");
      if (name && ascii_iequals(*name, line.name) && store::doc_in_org(items[i], org_id)) return i;
    }
  }
  return std::nullopt;
}

std::string missing_item_text(const SaleLine& line) {
  std::string what = !line.name.empty() ? line.name : line.id ? *line.id : std::string("unknown item");
  return "Inventory item not found for POS sale: " + what;
}

json::object sale_movement(const json::value& item, const SaleLine& line, std::int64_t previous, std::int64_t next,
                           std::string_view org_id, std::string_view user_id, std::string_view reference,
                           const std::string& at) {
  json::object m;
  m["_id"] = store::new_object_id();
  m["orgId"] = org_id;
  auto item_id = store::doc_id(item);
  // The item's own id comes first, since the line may have found it by sku or name with a
  // different id or none.
  m["itemId"] = item_id ? *item_id : line.id.value_or("");
  const json::value* name = json::find(item, "name");
  m["itemName"] = name ? *name : json::value(line.name);
  if (const json::value* sku = json::find(item, "sku"))
    m["itemSku"] = *sku;
  else if (line.sku)
    m["itemSku"] = *line.sku;
  m["type"] = "OUT";
  // The amount asked for, which can exceed what was taken: selling 5 from 3 logs quantity 5 with 3
  // and 0, and delete_stock_movement gives back the 3.
  m["quantity"] = line.sold;
  m["previousQuantity"] = previous;
  m["newQuantity"] = next;
  m["reason"] = "POS sale";
  m["reference"] = reference;
  m["createdBy"] = user_id;
  m["createdAt"] = at;
  return m;
}

}  // namespace

void report_stock_restore_failure(std::string_view cause) {
  std::cerr << "[pos] stock restore failed: " << cause << std::endl;
}

namespace {

// The items as the sale read them.
json::array& put_items_back(SaleStockSnapshot& snapshot) {
  for (auto& [index, before] : snapshot.items_before)
    if (index < snapshot.items.size()) snapshot.items[index] = before;
  // With the list cleared, a second call changes nothing: the items are already back, so a
  // repeated restore writes the same list.
  snapshot.items_before.clear();
  return snapshot.items;
}

}  // namespace

// Planning and applying do not ask this themselves, so a caller that may retry has to ask first.
bool sale_already_taken(const store::SharedDocs& movements, std::string_view org_id,
                        std::string_view order_reference) {
  return !store::org_positions_with_text(movements, org_id, "reference", order_reference).empty();
}

Result<SaleStockPlan> plan_pos_sale_stock(const store::SharedDocs& stored, std::string_view org_id,
                                          std::string_view user_id, std::string_view order_reference,
                                          const json::array& lines) {
  const json::array& items = stored.docs;
  SaleStockPlan plan;
  const std::string at = now_iso_millis();
  for (const json::value& raw : lines) {
    auto line = read_line(raw);
    if (!line) continue;
    auto index = find_sale_item(stored, *line, org_id);
    // The plan is dropped whole here, earlier lines included.
    if (!index) return err(missing_item_text(*line));
    // A second line of the same item goes on from what the first one left.
    json::value* changed = nullptr;
    // With 10 in stock, lines of 3 and 4 log 10 to 7 and then 7 to 3, and items_after keeps a
    // single entry with 3. The search is repeated for each line because growing the vector can
    // move its entries.
    for (auto& [i, after] : plan.items_after)
      if (i == *index) changed = &after;
    const json::value& item = changed ? *changed : items[*index];
    // A stored text such as "12" counts as 12 here, and one that is not a number as 0.
    const std::int64_t previous = lenient_quantity(json::find(item, "quantity")).value_or(0);
    const std::int64_t left = saturating_sub(previous, line->sold);
    const std::int64_t next = left > 0 ? left : 0;
    if (item.is_object()) {
      if (!changed) {
        json::value copy(item, boost::json::storage_ptr());  // out of the cache's arena
        changed = &plan.items_after.emplace_back(*index, std::move(copy)).second;
      }
      changed->get_object()["quantity"] = next;
      changed->get_object()["updatedAt"] = at;
    }
    const json::value& moved = changed ? *changed : items[*index];
    plan.movements.push_back(sale_movement(moved, *line, previous, next, org_id, user_id, order_reference, at));
  }
  return plan;
}

Result<SaleStockSnapshot> apply_pos_sale_to_stock(const store::AppState& app, std::string_view org_id,
                                                  std::string_view user_id, std::string_view order_reference,
                                                  const json::array& lines) {
  auto items = store::read_docs(app, kItems);
  if (!items) return std::move(items).take_error();
  auto movements = store::read_docs(app, kMovements);
  if (!movements) return std::move(movements).take_error();
  auto plan = plan_pos_sale_stock({app, kItems, *items}, org_id, user_id, order_reference, lines);
  if (!plan) return std::move(plan).take_error();
  SaleStockSnapshot snapshot;
  // The new movements go to the end, so this count is enough to cut them off again.
  snapshot.movements_before = movements->size();
  for (auto& [index, after] : plan->items_after) {
    snapshot.items_before.emplace_back(index, std::move((*items)[index]));
    (*items)[index] = std::move(after);
  }
  for (auto& m : plan->movements) movements->push_back(std::move(m));

  if (auto w = store::write_docs(app, kItems, *items); !w) return std::move(w).take_error();
  snapshot.items = std::move(*items);
  if (auto w = store::write_docs(app, kMovements, *movements); !w) {
    // The items are already written at this point. The caller gets the movements' error even when
    // putting the items back fails; that second failure is only reported.
    if (auto undo = store::write_docs(app, kItems, put_items_back(snapshot)); !undo)
      report_stock_restore_failure(undo.error());
    return std::move(w).take_error();
  }
  snapshot.movements = std::move(*movements);
  return snapshot;
}

Status restore_pos_sale_stock(const store::AppState& app, SaleStockSnapshot& snapshot) {
  // If the items cannot be written, the stored movements are left as they are.
  if (auto w = store::write_docs(app, kItems, put_items_back(snapshot)); !w) return w;
  // The check keeps resize from growing the array, which would add nulls.
  if (snapshot.movements.size() > snapshot.movements_before) snapshot.movements.resize(snapshot.movements_before);
  return store::write_docs(app, kMovements, snapshot.movements);
}

}  // namespace vk::inventory
