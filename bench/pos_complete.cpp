// Creating and completing one point-of-sale order through the commands,
// with 100, 1,000, 10,000 and 100,000 earlier orders in the collection, as a
// real shop's books hold them: a tenth as many items, two movements, one
// journal entry and one payment per earlier order. Prints, from the medians
// of the repetitions, each time beside
// - the floor of the same sale under this file format: serialising,
//   encrypting, writing and syncing once each the files the sale must
//   rewrite (orders twice: the creation and the completion; items,
//   movements, journal, payments once), with OpenSSL and boost::json called
//   here, sharing no code with the store;
// - the peer: SQLite in WAL mode with synchronous=FULL holding the same
//   documents as text, one table a collection, doing the same two commits
//   (the creation inserts the order; the completion reads the order and both
//   items, updates them and inserts both movements, the journal entry and
//   the payment), one transaction each;
// and the ratios of the sale over each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "commands.hpp"
#include "floor_write.hpp"
#include "medians.hpp"
#include "sqlite_docs.hpp"
#include "store/collections.hpp"
#include "store/file.hpp"
#include "store/paths.hpp"
#include "sale_books.hpp"
#include "store/time.hpp"

namespace {

using namespace vk;
using bench::SizedRoot;
using bench::fill;
using bench::sale_line;

SizedRoot& root_of(std::int64_t orders) {
  static std::map<std::int64_t, std::unique_ptr<SizedRoot>> roots;
  auto& slot = roots[orders];
  if (!slot) {
    slot = std::make_unique<SizedRoot>();
    slot->sign_up("bench@shop.test", "Bench Shop");
    fill(*slot, orders);
  }
  return *slot;
}

void BM_CreateAndCompleteOrder(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  for (auto _ : state)
    if (!bench::sell(s)) {
      state.SkipWithError("the sale failed");
      break;
    }
}
BENCHMARK(BM_CreateAndCompleteOrder)->Arg(100)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The floor of one sale at this size: each file the sale rewrites is
// serialised from the documents the store holds, sealed, written to a new
// file, synced and renamed into place (and the folder synced), once; the
// orders file twice. Room for each text is reserved from the file's size,
// as the store's write does.
double floor_millis(std::int64_t orders) {
  SizedRoot& s = root_of(orders);
  const store::AppState& app = s.app();
  const auto dir = store::db_dir(app);
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    double total = 0;
    for (const char* c : {"pos_orders", "pos_orders", "inventory_items", "stock_movements", "journal_entries",
                          "payments"}) {
      auto docs = store::read_docs_shared(app, c);  // the documents where the store keeps them, not a copy
      const std::string file = store::collection_file_name(c);
      std::error_code ec;
      const auto size = std::filesystem::file_size(dir / file, ec);
      const auto t0 = std::chrono::steady_clock::now();
      bench::floor_put(dir, file, bench::floor_seal(**docs, ec ? 0 : size + size / 8));
      total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    best = round == 0 ? total : std::min(best, total);
  }
  return best;
}

// The peer: the same collections in SQLite (sqlite_docs.hpp), WAL mode,
// synchronous=FULL, doing the sale's two commits.
class SqlitePeer {
 public:
  explicit SqlitePeer(const SizedRoot& s)
      : db_(std::filesystem::path(store::db_dir(s.app())).parent_path() / "peer.sqlite") {
    for (const char* c : {"pos_orders", "inventory_items", "stock_movements", "journal_entries", "payments"})
      db_.add_table(c, **store::read_docs_shared(s.app(), c));
  }

  // The sale's two commits; false when a step failed.
  bool sale(const SizedRoot& s, std::int64_t n) {
    const std::string id = store::new_object_id(), at = store::now_iso(), ref = "ORD-peer-" + std::to_string(n);
    json::value order = json::object{{"_id", id}, {"orgId", s.org}, {"orderId", ref}, {"status", "pending"},
                                     {"items", json::array{sale_line(s.sold_a, 1), sale_line(s.sold_b, 2)}},
                                     {"subtotal", 5.0}, {"tax", 0.0}, {"total", 5.0}, {"paymentMethod", "cash"},
                                     {"createdAt", at}};
    bool ok = db_.begin() && db_.insert("pos_orders", order) && db_.commit();

    ok = ok && db_.begin() && db_.read("pos_orders", id).has_value();
    order.as_object()["status"] = "completed";
    order.as_object()["completedAt"] = at;
    ok = ok && db_.update("pos_orders", order);
    for (const auto* item : {&s.sold_a, &s.sold_b}) {
      auto doc = db_.read("inventory_items", *item);
      if (!doc) return false;
      json::object& o = doc->as_object();
      o["quantity"] = o["quantity"].to_number<std::int64_t>() - 1;
      o["updatedAt"] = at;
      ok = ok && db_.update("inventory_items", *doc);
      json::value movement = json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"itemId", *item},
                                          {"itemName", "Item"}, {"type", "OUT"}, {"quantity", 1},
                                          {"previousQuantity", 5}, {"newQuantity", 4}, {"reason", "POS sale"},
                                          {"reference", ref}, {"createdBy", "bench"}, {"createdAt", at}};
      ok = ok && db_.insert("stock_movements", movement);
    }
    json::value entry = json::object{
        {"_id", store::new_object_id()}, {"orgId", s.org}, {"date", at}, {"memo", "POS sale"}, {"sourceType", "pos"},
        {"sourceId", id}, {"sourceRef", "pos:completed:" + id}, {"status", "posted"},
        {"lines", json::array{json::object{{"accountCode", "1000"}, {"debit", 5.0}, {"credit", 0.0}},
                              json::object{{"accountCode", "4100"}, {"debit", 0.0}, {"credit", 5.0}}}},
        {"postedAt", at}, {"createdAt", at}};
    json::value payment = json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"amount", 5.0},
                                       {"method", "cash"}, {"status", "completed"}, {"sourceType", "pos"},
                                       {"sourceRef", "pos:" + id}, {"sourceId", id}, {"transactionId", ref},
                                       {"createdAt", at}};
    return ok && db_.insert("journal_entries", entry) && db_.insert("payments", payment) && db_.commit();
  }

 private:
  bench::SqliteDocs db_;
};

void BM_SqliteSale(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  SqlitePeer peer(s);
  std::int64_t n = 0;
  for (auto _ : state)
    if (!peer.sale(s, ++n)) {
      state.SkipWithError("the peer's sale failed");
      break;
    }
}
BENCHMARK(BM_SqliteSale)->Arg(100)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-16s %16s %12s %12s %12s %12s %12s\n", "earlier orders", "create+complete", "floor", "sqlite",
              "sale/floor", "sale/sqlite", "x at 100");
  const double first = reporter.median("BM_CreateAndCompleteOrder/100");
  for (std::int64_t n : {100, 1'000, 10'000, 100'000}) {
    const double ms = reporter.median("BM_CreateAndCompleteOrder/" + std::to_string(n));
    const double peer = reporter.median("BM_SqliteSale/" + std::to_string(n));
    if (ms <= 0 && peer <= 0) continue;
    const double floor = ms > 0 ? floor_millis(n) : 0;
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    std::printf("%-16lld %13.2f ms %9.2f ms %9.2f ms %11.2fx %11.2fx %11.2fx\n", static_cast<long long>(n), ms,
                floor, peer, ratio(ms, floor), ratio(ms, peer), ratio(ms, first));
  }
  benchmark::Shutdown();
  return 0;
}
