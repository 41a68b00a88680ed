// The peer of a sale through the commands: the same collections in SQLite
// (sqlite_docs.hpp), WAL mode, synchronous=FULL, doing the sale's two
// commits (the creation inserts the order; the completion reads the order
// and both items, updates them and inserts both movements, the journal
// entry and the payment), one transaction each.
#pragma once

#include <filesystem>
#include <string>

#include "sale_books.hpp"
#include "sqlite_docs.hpp"
#include "store/collections.hpp"
#include "store/paths.hpp"
#include "store/time.hpp"

namespace vk::bench {

class SqliteSale {
 public:
  // The peer made afresh from the data root's collections.
  explicit SqliteSale(const SizedRoot& s) : db_(file_of(s)), org_(s.org), sold_a_(s.sold_a), sold_b_(s.sold_b) {
    for (const char* c : {"pos_orders", "inventory_items", "stock_movements", "journal_entries", "payments"})
      db_.add_table(c, **store::read_docs_shared(s.app(), c));
  }
  // The peer made before, opened as it stands (a fresh process's), selling
  // the two items to the organisation.
  SqliteSale(const std::filesystem::path& file, std::string org, std::string sold_a, std::string sold_b)
      : db_(file, SqliteDocs::kExisting), org_(std::move(org)), sold_a_(std::move(sold_a)), sold_b_(std::move(sold_b)) {}

  SqliteDocs& db() { return db_; }

  // Where the peer's database lies: beside the data root's own folder.
  static std::filesystem::path file_of(const SizedRoot& s) {
    return std::filesystem::path(store::db_dir(s.app())).parent_path() / "peer.sqlite";
  }

  // The sale's two commits; false when a step failed.
  bool sale(std::int64_t n) { return create(n) && complete(); }

  // The sale's first commit: the order, pending.
  bool create(std::int64_t n) {
    id_ = store::new_object_id();
    at_ = store::now_iso();
    ref_ = "ORD-peer-" + std::to_string(n);
    order_ = json::object{{"_id", id_}, {"orgId", org_}, {"orderId", ref_}, {"status", "pending"},
                          {"items", json::array{sale_line(sold_a_, 1), sale_line(sold_b_, 2)}},
                          {"subtotal", 5.0}, {"tax", 0.0}, {"total", 5.0}, {"paymentMethod", "cash"},
                          {"createdAt", at_}};
    return db_.begin() && db_.insert("pos_orders", order_) && db_.commit();
  }

  // The second: the order completed, with what its completion writes.
  bool complete() {
    const std::string &id = id_, &at = at_, &ref = ref_;
    json::value& order = order_;
    bool ok = db_.begin() && db_.read("pos_orders", id).has_value();
    order.as_object()["status"] = "completed";
    order.as_object()["completedAt"] = at;
    ok = ok && db_.update("pos_orders", order);
    for (const auto* item : {&sold_a_, &sold_b_}) {
      auto doc = db_.read("inventory_items", *item);
      if (!doc) return false;
      json::object& o = doc->as_object();
      o["quantity"] = o["quantity"].to_number<std::int64_t>() - 1;
      o["updatedAt"] = at;
      ok = ok && db_.update("inventory_items", *doc);
      json::value movement = json::object{{"_id", store::new_object_id()}, {"orgId", org_}, {"itemId", *item},
                                          {"itemName", "Item"}, {"type", "OUT"}, {"quantity", 1},
                                          {"previousQuantity", 5}, {"newQuantity", 4}, {"reason", "POS sale"},
                                          {"reference", ref}, {"createdBy", "bench"}, {"createdAt", at}};
      ok = ok && db_.insert("stock_movements", movement);
    }
    json::value entry = json::object{
        {"_id", store::new_object_id()}, {"orgId", org_}, {"date", at}, {"memo", "POS sale"}, {"sourceType", "pos"},
        {"sourceId", id}, {"sourceRef", "pos:completed:" + id}, {"status", "posted"},
        {"lines", json::array{json::object{{"accountCode", "1000"}, {"debit", 5.0}, {"credit", 0.0}},
                              json::object{{"accountCode", "4100"}, {"debit", 0.0}, {"credit", 5.0}}}},
        {"postedAt", at}, {"createdAt", at}};
    json::value payment = json::object{{"_id", store::new_object_id()}, {"orgId", org_}, {"amount", 5.0},
                                       {"method", "cash"}, {"status", "completed"}, {"sourceType", "pos"},
                                       {"sourceRef", "pos:" + id}, {"sourceId", id}, {"transactionId", ref},
                                       {"createdAt", at}};
    return ok && db_.insert("journal_entries", entry) && db_.insert("payments", payment) && db_.commit();
  }

 private:
  SqliteDocs db_;
  std::string org_, sold_a_, sold_b_;
  std::string id_, at_, ref_;
  json::value order_;
};

}  // namespace vk::bench
