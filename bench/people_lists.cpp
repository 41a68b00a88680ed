// The payroll figures of one record, and the payroll order (pay period
// descending, then newest createdAt) over 10,000 and 100,000 records: what
// every create and every payroll list pays on top of reading the collection.
#include <benchmark/benchmark.h>

#include <string>

#include "payroll/zw.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace {

using namespace vk;

void ZimbabweFigures(benchmark::State& state) {
  double gross = 100;
  for (auto _ : state) {
    // Built inside the timed loop since the call consumes it, so its construction counts in the
    // measured time.
    json::object record{{"gross", gross}, {"employeeName", "Rudo"}};
    benchmark::DoNotOptimize(payroll::zw::compute_zw_payroll(std::move(record)));
    // Gross climbs from 100 to 6025, the first step past 6000, then restarts: 159 different
    // inputs.
    gross = gross > 6000 ? 100 : gross + 37.5;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ZimbabweFigures);

json::array records(std::int64_t n) {
  json::array docs;
  docs.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    // 7 shares no factor with 36, so 36 records in a row cover each month of 2024 to 2026 once.
    int month = static_cast<int>(i * 7 % 36);
    // For i = 1, month 7 gives "2024-08"; the padding makes text order match date order.
    std::string period = std::to_string(2024 + month / 12) + "-" + (month % 12 < 9 ? "0" : "") + std::to_string(month % 12 + 1);
    // 7919 is prime, so unless it divides n the createdAt offsets are distinct: i = 2 of 10,000
    // gives 5838 seconds.
    docs.push_back(json::object{{"_id", std::to_string(i)},
                                {"payPeriod", period},
                                {"createdAt", store::iso_from_millis(1'700'000'000'000 + (i * 7919 % n) * 1000)}});
  }
  return docs;
}

void PayrollOrder(benchmark::State& state) {
  const json::array docs = records(state.range(0));
  const store::Ordering order{{"payPeriod", store::KeyKind::Text, store::Direction::Descending},
                              store::SortKey{"createdAt", store::KeyKind::Time, store::Direction::Descending}};
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh shuffled copy, made off the clock; otherwise later passes would time input already
    // in order.
    json::array copy = docs;
    state.ResumeTiming();
    store::sort_docs(copy, order);
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(PayrollOrder)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
