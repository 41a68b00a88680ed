// An organisation's purchase orders listed through their command (newest
// first) from an unchanged collection of 1,000, 10,000 and 100,000 orders,
// beside the list as it was written before (the organisation's documents
// copied, the copy sorted and serialised) and a floor that shares no store
// or json code: boost::json::serialize of the same documents, in the reply's
// order, already held in a boost::json::array. Prints the medians, the list
// over its floor and the old way over the new.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bridge/registry.hpp"
#include "bridge/reply.hpp"
#include "medians.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/object_id.hpp"
#include "store/order.hpp"
#include "store/org_docs.hpp"
#include "store/time.hpp"
#include "support/owner_root.hpp"

namespace {

using namespace vk;

struct SizedRoot : vk::testing::OwnerRoot {
  boost::json::array floor_docs;  // the reply's documents, in its order
};

SizedRoot& root_of(std::int64_t n) {
  static std::map<std::int64_t, std::unique_ptr<SizedRoot>> roots;
  auto& slot = roots[n];
  if (!slot) {
    slot = std::make_unique<SizedRoot>();
    slot->sign_up("bench@lists.test", "Bench Lists");
    json::array docs;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::string id = store::new_object_id();
      // Stored out of order: a tenth share one moment, the rest spread.
      const std::int64_t at = 1'700'000'000'000 + ((i * 7919) % n) * 1000;
      docs.push_back(json::object{{"_id", id}, {"orgId", slot->org}, {"poNumber", id},
                                  {"supplierName", "Supplier " + std::to_string(i % 50)}, {"status", "draft"},
                                  {"items", json::array{json::object{{"name", "Part"}, {"quantity", 3}, {"price", 4.5}}}},
                                  {"total", 13.5}, {"createdAt", store::iso_from_millis(i % 10 == 0 ? 0 : at)}});
    }
    (void)store::write_docs(slot->app(), "purchase_orders", docs);
    json::array sorted = docs;
    store::sort_docs(sorted, "createdAt", store::KeyKind::Time, store::Direction::Descending);
    for (const auto& d : sorted) slot->floor_docs.push_back(d);
  }
  return *slot;
}

void BM_ListCommand(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  bridge::Invoke invoke{"purchase_orders_get_by_org_cmd", json::value{{"orgId", s.org}}};
  for (auto _ : state) {
    auto answer = bridge::dispatch_command(vk::testing::all_commands(), s.states, invoke);
    if (!answer || answer->text.size() < s.floor_docs.size() * 100) {
      state.SkipWithError("the list failed");
      break;
    }
  }
}
BENCHMARK(BM_ListCommand)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The list as it was written before: a copy of the organisation's documents,
// sorted, serialised into the reply.
void BM_CopiedList(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  for (auto _ : state) {
    auto docs = store::list_org_docs(s.app(), "purchase_orders", s.org);
    store::sort_docs(*docs, "createdAt", store::KeyKind::Time, store::Direction::Descending);
    benchmark::DoNotOptimize(bridge::write_api_response(bridge::envelope(docs)));
  }
}
BENCHMARK(BM_CopiedList)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The reply's text alone: the documents already found and ordered, written
// by the system's writer from where the store keeps them.
void BM_ReplyText(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  auto view = store::view_org_docs(s.app(), "purchase_orders", s.org);
  view->sort("createdAt", store::KeyKind::Time, store::Direction::Descending);
  for (auto _ : state) benchmark::DoNotOptimize(json::to_text(view->places()));
}
BENCHMARK(BM_ReplyText)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The floor: the reply's documents written by Boost.JSON's own serializer.
void BM_SerializeFloor(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(boost::json::serialize(s.floor_docs));
}
BENCHMARK(BM_SerializeFloor)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-10s %12s %12s %12s %12s %11s %11s %11s %11s\n", "orders", "list", "copied", "text", "floor",
              "list/floor", "text/floor", "list/text", "old/new");
  for (std::int64_t n : {1'000, 10'000, 100'000}) {
    const std::string arg = "/" + std::to_string(n);
    const double list = reporter.median("BM_ListCommand" + arg);
    const double copied = reporter.median("BM_CopiedList" + arg);
    const double text = reporter.median("BM_ReplyText" + arg);
    const double floor = reporter.median("BM_SerializeFloor" + arg);
    if (list <= 0) continue;
    std::printf("%-10lld %9.1f us %9.1f us %9.1f us %9.1f us %10.2fx %10.2fx %10.2fx %10.2fx\n",
                static_cast<long long>(n), list, copied, text, floor, floor > 0 ? list / floor : 0.0,
                floor > 0 ? text / floor : 0.0, text > 0 ? list / text : 0.0, copied / list);
  }
  benchmark::Shutdown();
  return 0;
}
