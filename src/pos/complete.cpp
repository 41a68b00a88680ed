#include "pos/complete.hpp"

#include <iostream>

#include "accounting/journal.hpp"
#include "accounting/posting.hpp"
#include "auth/account.hpp"
#include "auth/guards.hpp"
#include "doc_writes/writes.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "inventory/clock.hpp"
#include "inventory/items.hpp"
#include "inventory/movements.hpp"
#include "inventory/sale_stock.hpp"
#include "pos/orders.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"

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

}  // namespace

Result<json::value> complete_pos_order(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view order_id, std::string_view method,
                                       const std::optional<std::string>& reference) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  const std::string& org = ctx->companyId;
  // Collections only looked at are shared with the store's cache; the
  // commit reads again (an identity check) the ones it changes.
  auto orders = store::read_docs_shared(app, kOrders);
  if (!orders) return std::move(orders).take_error();
  const json::array& all_orders = **orders;
  auto index = store::find_org_doc_index(store::SharedDocs{app, kOrders, all_orders}, org, order_id);
  if (!index || !all_orders[*index].is_object()) return err("Order not found");
  const json::object& order = all_orders[*index].get_object();
  auto ready = readiness(order);
  if (!ready) return std::move(ready).take_error();
  // Copies out of the shared documents take storage of their own.
  if (*ready == Readiness::AlreadyCompleted) return json::value(json::object(order, boost::json::storage_ptr()));

  // Every collection the sale changes is looked at once, through the
  // store's shared documents; the documents it changes are decided before
  // the first write, and then written together through one intent: a crash
  // at any moment leaves the sale whole or not begun.
  store::Intent intent;
  if (const json::value* lines = order.if_contains("items"); lines && lines->is_array()) {
    const json::value* ref = order.if_contains("orderId");
    const std::string reference_text = ref && ref->is_string() ? std::string(ref->get_string()) : std::string(order_id);
    auto items = store::read_docs_shared(app, inventory::kItems);
    if (!items) return std::move(items).take_error();
    auto movements = store::read_docs_shared(app, inventory::kMovements);
    if (!movements) return std::move(movements).take_error();
    // A sale taken out of stock before (by a completion a crash cut short)
    // is not taken out again.
    if (!inventory::sale_already_taken({app, inventory::kMovements, **movements}, org, reference_text)) {
      auto plan = inventory::plan_pos_sale_stock({app, inventory::kItems, **items}, org, ctx->account.id,
                                                 reference_text, lines->get_array());
      if (!plan) return std::move(plan).take_error();
      // Only the items the sale changes are put, as copies of their own.
      doc_writes::put_all_at(app, intent, inventory::kItems, **items, std::move(plan->items_after));
      for (auto& m : plan->movements) intent.put(inventory::kMovements, std::move(m));
    }
  }

  json::object completed(order, boost::json::storage_ptr());  // the stored orders stay as read
  completed["status"] = "completed";
  completed["paymentMethod"] = method == "paynow" ? std::string_view("ecocash") : method;
  if (reference) completed["paymentReference"] = *reference;
  completed["completedAt"] = inventory::now_iso_millis();
  completed["completedBy"] = ctx->account.id;
  completed["completedByName"] = auth::user_display_name(ctx->account);
  doc_writes::put_at(app, intent, kOrders, all_orders, *index, json::value(completed));

  const json::value* id_value = completed.if_contains("_id");
  auto posted_id = id_value ? store::record_id_text(*id_value) : std::nullopt;
  auto journal = store::read_docs_shared(app, accounting::kJournalCollection);
  if (!journal) return std::move(journal).take_error();
  auto entry = accounting::pos_sale_entry(app, org, posted_id ? *posted_id : std::string(order_id),
                                          accounting::pos_order_total(completed),
                                          accounting::takings_of(json::value(completed)), **journal);
  if (!entry) return std::move(entry).take_error();
  if (*entry) intent.put(accounting::kJournalCollection, json::value(std::move(**entry)));
  // Nothing of the shared documents is held from here on, so that the
  // commit can take them over without a copy.
  orders->reset();
  journal->reset();
  // The payment mirror never fails the sale: its failure is reported.
  auto payments = store::read_docs_shared(app, finance::kPayments);
  auto payment = payments ? finance::pos_order_payment(org, completed, {app, finance::kPayments, **payments})
                          : Result<std::optional<json::object>>(err(payments.error()));
  if (!payment) std::cerr << "[pos] finance payment sync failed: " << payment.error() << std::endl;
  if (payment && *payment) intent.put(finance::kPayments, json::value(std::move(**payment)));
  if (payments) payments->reset();
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return json::value(std::move(completed));
}

}  // namespace vk::pos
