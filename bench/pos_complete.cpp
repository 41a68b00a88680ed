// Creating and completing one point-of-sale order through the commands,
// with 100, 1,000, 10,000 and 100,000 earlier orders in the collection, as a
// real shop's books hold them: a tenth as many items, two movements, one
// journal entry and one payment per earlier order. Prints each time beside
// the floor of the same sale under this file format: serialising,
// encrypting, writing and syncing once each the files the sale must rewrite
// (orders twice: the creation and the completion; items, movements,
// journal, payments once), and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bridge/registry.hpp"
#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/paths.hpp"
#include "store/time.hpp"
#include "support/owner_root.hpp"

namespace {

using namespace vk;

// One data root per size, its owner signed in and its collections filled.
struct SizedRoot : vk::testing::OwnerRoot {
  std::string sold_a, sold_b;  // two items near the end of the list
};

json::object sale_line(const std::string& item_id, std::int64_t i) {
  return {{"itemId", item_id}, {"inventoryItemId", item_id}, {"sku", "SKU-" + std::to_string(i)},
          {"name", "Item " + std::to_string(i)}, {"price", 2.5}, {"quantity", 1}};
}

void fill(SizedRoot& s, std::int64_t orders) {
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

std::string dispatch(const SizedRoot& s, const char* command, const json::value& args) {
  bridge::Invoke invoke{command, args};
  auto answer = bridge::dispatch_command(vk::testing::all_commands(), s.states, invoke);
  return answer ? answer->text : std::string();
}

void BM_CreateAndCompleteOrder(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  const json::value order{{"data",
                           {{"items", json::array{sale_line(s.sold_a, 1), sale_line(s.sold_b, 2)}},
                            {"subtotal", 5.0}, {"tax", 0.0}, {"total", 5.0}, {"paymentMethod", "cash"},
                            {"createdBy", nullptr}}}};
  for (auto _ : state) {
    auto created = json::parse(dispatch(s, "pos_create_order_cmd", order));
    const auto* id = created ? json::find_string(*json::find(*created, "data"), "_id") : nullptr;
    if (!id) {
      state.SkipWithError("create failed");
      break;
    }
    const json::value input{{"input", {{"orderId", *id}, {"method", "cash"}}}};
    const std::string done = dispatch(s, "pos_complete_order_cmd", input);
    if (done.rfind("{\"success\":true", 0) != 0) {
      state.SkipWithError("complete failed");
      break;
    }
  }
}
BENCHMARK(BM_CreateAndCompleteOrder)->Arg(100)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The floor of one sale at this size: each file the sale rewrites is
// serialised from the documents the store holds, encrypted into room
// reserved from the file's size, written to a new file, synced and renamed
// into place (and the folder synced), once; the orders file twice.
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
      // Room for the text reserved from the file, as the store's write does.
      auto text = store::encrypt_collection(**docs, std::string(store::kDbName) + ":" + file, ec ? 0 : size + size / 8);
      const auto temp = dir / ("floor-" + file);
      (void)store::write_file_synced(temp, *text);
      ::rename(temp.c_str(), (dir / ("floor-done-" + file)).c_str());
      store::sync_dir(dir);
      total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    best = round == 0 ? total : std::min(best, total);
  }
  return best;
}

// Keeps the real time of every run to print the growth at the end.
class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::int64_t, double> millis;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.benchmark_name();
      const auto slash = name.rfind('/');
      if (slash != std::string::npos) millis[std::stoll(name.substr(slash + 1))] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-16s %16s %14s %14s %14s\n", "earlier orders", "create+complete", "floor", "sale/floor",
              "x previous");
  double previous = 0;
  for (const auto& [n, ms] : reporter.millis) {
    const double floor = floor_millis(n);
    const double growth = previous > 0 ? ms / previous : 0;
    std::printf("%-16lld %13.2f ms %11.2f ms %13.2fx %13.2fx\n", static_cast<long long>(n), ms, floor,
                floor > 0 ? ms / floor : 0.0, growth);
    previous = ms;
  }
  benchmark::Shutdown();
  return 0;
}
