// Creating and completing one point-of-sale order through the commands,
// with 100, 1,000, 10,000 and 100,000 earlier orders in the collection, as a
// real shop's books hold them: a tenth as many items, two movements, one
// journal entry and one payment per earlier order. Prints, from the medians
// of the repetitions, each time beside
// - the floor of the same sale under this design: its two commits, each
//   the documents it changes (the creation: the order; the completion: the
//   order, both items, both movements, the journal entry and the payment)
//   serialised by boost::json, sealed with OpenSSL (AES-256-GCM, Base64)
//   and appended to one file with its data synced: one record of a
//   write-ahead log, with nothing of the store's code;
// - the sale with its share of the folds a user meets: one fold of the log
//   into the files at this size (bridge::checkpoint_data_root, timed after
//   the runs) over the sales that fill the log to its fold size
//   (store::kCheckpointLogBytes, from the bytes a sale adds to the log), as
//   SQLite's timings hold its checkpoints;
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

#include "bridge/registry.hpp"
#include "commands.hpp"
#include "floor_write.hpp"
#include "medians.hpp"
#include "sqlite_sale.hpp"
#include "store/collections.hpp"
#include "store/file.hpp"
#include "store/journal.hpp"
#include "store/log.hpp"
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

// The floor of one sale at this size: the two commits' documents, as the
// store holds them, serialised, sealed and appended with their data synced,
// one record each.
double floor_millis(std::int64_t orders) {
  SizedRoot& s = root_of(orders);
  const store::AppState& app = s.app();
  auto pick = [&](const char* c, std::size_t count) {
    json::array out;
    const json::array& docs = **store::read_docs_shared(app, c);
    for (std::size_t i = docs.size() >= count ? docs.size() - count : 0; i < docs.size(); ++i) out.push_back(docs[i]);
    return out;
  };
  const json::array created = pick("pos_orders", 1);
  json::array completed = pick("pos_orders", 1);
  for (const auto* part : {"inventory_items", "stock_movements"})
    for (auto& d : pick(part, 2)) completed.push_back(d);
  for (const auto* part : {"journal_entries", "payments"})
    for (auto& d : pick(part, 1)) completed.push_back(d);
  bench::FloorAppend log(std::filesystem::path(store::db_dir(app)).parent_path() / "floor.log");
  double best = 0;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = log.append(bench::floor_seal(created, 1024)) && log.append(bench::floor_seal(completed, 8192));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) return 0;
    best = round == 0 ? ms : std::min(best, ms);
  }
  return best;
}

std::uint64_t log_bytes(const SizedRoot& s) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(s.root.path() / store::kLogFolder / store::kLogFileName, ec);
  return ec ? 0 : n;
}

// A sale's share of the folds: one fold of the log at this size over the
// sales that fill the log to its fold size.
double fold_share_millis(std::int64_t orders) {
  SizedRoot& s = root_of(orders);
  const std::uint64_t before = log_bytes(s);
  if (!bench::sell(s)) return 0;
  const double per_sale = static_cast<double>(log_bytes(s) - before);
  const auto t0 = std::chrono::steady_clock::now();
  if (!bridge::checkpoint_data_root(s.states)) return 0;
  const double fold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return per_sale > 0 ? fold * per_sale / static_cast<double>(store::kCheckpointLogBytes) : 0;
}

void BM_SqliteSale(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  bench::SqliteSale peer(s);
  std::int64_t n = 0;
  for (auto _ : state)
    if (!peer.sale(++n)) {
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
  std::printf("\n%-16s %16s %12s %12s %12s %12s %12s %12s %14s\n", "earlier orders", "create+complete", "floor",
              "sqlite", "fold share", "sale/floor", "sale/sqlite", "x at 100", "+fold/sqlite");
  const double first = reporter.median("BM_CreateAndCompleteOrder/100");
  for (std::int64_t n : {100, 1'000, 10'000, 100'000}) {
    const double ms = reporter.median("BM_CreateAndCompleteOrder/" + std::to_string(n));
    const double peer = reporter.median("BM_SqliteSale/" + std::to_string(n));
    if (ms <= 0 && peer <= 0) continue;
    const double floor = ms > 0 ? floor_millis(n) : 0;
    const double fold = ms > 0 ? fold_share_millis(n) : 0;
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    std::printf("%-16lld %13.2f ms %9.2f ms %9.2f ms %9.2f ms %11.2fx %11.2fx %11.2fx %13.2fx\n",
                static_cast<long long>(n), ms, floor, peer, fold, ratio(ms, floor), ratio(ms, peer), ratio(ms, first),
                ratio(ms + fold, peer));
  }
  benchmark::Shutdown();
  return 0;
}
