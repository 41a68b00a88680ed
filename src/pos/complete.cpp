#include "pos/complete.hpp"

#include <iostream>

#include "accounting/posting.hpp"
#include "auth/account.hpp"
#include "auth/guards.hpp"
#include "finance/mirrors.hpp"
#include "inventory/clock.hpp"
#include "inventory/sale_stock.hpp"
#include "pos/orders.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::pos {

namespace {

enum class Readiness { Ready, AlreadyCompleted };

// Whether the order may be completed now.
Result<Readiness> readiness(const json::object& order) {
  const json::value* status = order.if_contains("status");
  if (!status || status->is_null()) return Readiness::Ready;
  if (status->is_string()) {
    const auto& s = status->get_string();
    if (s == "pending") return Readiness::Ready;
    if (s == "completed") return Readiness::AlreadyCompleted;
    if (s == "refunded") return err("Order already refunded");
  }
  return err("Order is not pending");
}

// The order's total as the ledger takes it: a JSON number, anything else 0.
double order_total(const json::object& order) {
  const json::value* total = order.if_contains("total");
  if (!total || !total->is_number()) return 0;
  return total->to_number<double>();
}

}  // namespace

Result<json::value> complete_pos_order(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view order_id, std::string_view method,
                                       const std::optional<std::string>& reference) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  const std::string& org = ctx->companyId;
  auto orders = store::read_docs(app, kOrders);
  if (!orders) return std::move(orders).take_error();
  auto index = store::find_doc_index_by_id(*orders, order_id);
  if (!index || !(*orders)[*index].is_object() || !store::doc_in_org((*orders)[*index], org))
    return err("Order not found");
  json::object& order = (*orders)[*index].get_object();
  auto ready = readiness(order);
  if (!ready) return std::move(ready).take_error();
  if (*ready == Readiness::AlreadyCompleted) return json::value(order);

  std::optional<inventory::SaleStockSnapshot> stock;
  if (const json::value* lines = order.if_contains("items"); lines && lines->is_array()) {
    const json::value* ref = order.if_contains("orderId");
    const std::string reference_text = ref && ref->is_string() ? std::string(ref->get_string()) : std::string(order_id);
    auto applied = inventory::apply_pos_sale_to_stock(app, org, ctx->account.id, reference_text, lines->get_array());
    if (!applied) return std::move(applied).take_error();
    stock = std::move(*applied);
  }

  order["status"] = "completed";
  order["paymentMethod"] = method == "paynow" ? std::string_view("ecocash") : method;
  if (reference) order["paymentReference"] = *reference;
  order["completedAt"] = inventory::now_iso_millis();
  order["completedBy"] = ctx->account.id;
  order["completedByName"] = auth::user_display_name(ctx->account);
  json::object completed = order;

  if (auto w = store::write_docs(app, kOrders, *orders); !w) {
    if (stock)
      if (auto undo = inventory::restore_pos_sale_stock(app, *stock); !undo)
        inventory::report_stock_restore_failure(undo.error());
    return std::move(w).take_error();
  }

  const json::value* id_value = completed.if_contains("_id");
  auto posted_id = id_value ? store::record_id_text(*id_value) : std::nullopt;
  (void)accounting::post_pos_sale(app, org, posted_id ? *posted_id : std::string(order_id), order_total(completed));
  if (auto mirrored = finance::sync_pos_order_payment(app, org, completed); !mirrored)
    std::cerr << "[pos] finance payment sync failed: " << mirrored.error() << std::endl;
  return json::value(std::move(completed));
}

}  // namespace vk::pos
