// A get of one purchase order through its command from an unchanged
// collection of 1,000, 10,000 and 100,000 orders, beside
// - the floor, sharing no code with the store or its writer: the document
//   found in a std::unordered_map by its id and its reply
//   ({"success":true,"data":..}) written by boost::json::serialize;
// - the reply alone as the system's writer gives it (json::to_text), so that
//   `get - reply` is what finding the document costs and `reply/floor` is
//   the writer's own cost over boost::json's.
// Prints the medians, the get over its floor and the reply over the floor.
#include <benchmark/benchmark.h>

#include <boost/json/serialize.hpp>
#include <cstdio>
#include <unordered_map>
#include <map>
#include <memory>
#include <string>

#include "bridge/registry.hpp"
#include "medians.hpp"
#include "store/file.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"
#include "support/owner_root.hpp"

namespace {

using namespace vk;

struct SizedRoot : vk::testing::OwnerRoot {
  std::string wanted;  // an order in the middle of the collection
  json::object wanted_doc;
  std::unordered_map<std::string, boost::json::value> by_id;  // the floor's own copy
};

SizedRoot& root_of(std::int64_t n) {
  static std::map<std::int64_t, std::unique_ptr<SizedRoot>> roots;
  auto& slot = roots[n];
  if (!slot) {
    slot = std::make_unique<SizedRoot>();
    slot->sign_up("bench@orders.test", "Bench Orders");
    json::array docs;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::string id = store::new_object_id();
      docs.push_back(json::object{{"_id", id}, {"orgId", slot->org}, {"poNumber", id},
                                  {"supplierName", "Supplier " + std::to_string(i % 50)}, {"status", "draft"},
                                  {"items", json::array{json::object{{"name", "Part"}, {"quantity", 3}, {"price", 4.5}}}},
                                  {"total", 13.5}, {"createdAt", store::iso_from_millis(1'700'000'000'000 + i * 1000)}});
      if (i == n / 2) {
        slot->wanted = id;
        slot->wanted_doc = docs.back().get_object();
      }
    }
    for (const auto& d : docs) slot->by_id.emplace(std::string(d.at("_id").as_string()), boost::json::value(d));
    (void)store::write_docs(slot->app(), "purchase_orders", docs);
  }
  return *slot;
}

void BM_GetOneOrder(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  const json::value args{{"poNumber", s.wanted}};
  bridge::Invoke invoke{"purchase_orders_get_cmd", args};
  for (auto _ : state) {
    auto answer = bridge::dispatch_command(vk::testing::all_commands(), s.states, invoke);
    if (!answer || answer->text.find(s.wanted) == std::string::npos) {
      state.SkipWithError("the get failed");
      break;
    }
  }
}
BENCHMARK(BM_GetOneOrder)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The reply's own cost: the found document in the reply's envelope, as text.
void BM_ReplyAlone(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(json::to_text(json::value{{"success", true}, {"data", s.wanted_doc}}));
}
BENCHMARK(BM_ReplyAlone)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The floor: a hash look-up by id and boost::json's serializer.
void BM_FloorGet(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  for (auto _ : state) {
    auto it = s.by_id.find(s.wanted);
    if (it == s.by_id.end()) {
      state.SkipWithError("the floor found nothing");
      break;
    }
    boost::json::object reply;
    reply["success"] = true;
    reply["data"] = it->second;
    benchmark::DoNotOptimize(boost::json::serialize(reply));
  }
}
BENCHMARK(BM_FloorGet)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-10s %12s %12s %12s %14s %12s %12s\n", "orders", "get", "reply alone", "floor", "get - reply",
              "get/floor", "reply/floor");
  for (std::int64_t n : {1'000, 10'000, 100'000}) {
    const double get = reporter.median("BM_GetOneOrder/" + std::to_string(n));
    const double reply = reporter.median("BM_ReplyAlone/" + std::to_string(n));
    const double floor = reporter.median("BM_FloorGet/" + std::to_string(n));
    if (get <= 0) continue;
    std::printf("%-10lld %9.1f us %9.1f us %9.1f us %11.1f us %11.1fx %11.1fx\n", static_cast<long long>(n), get,
                reply, floor, get - reply, floor > 0 ? get / floor : 0.0, floor > 0 ? reply / floor : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
