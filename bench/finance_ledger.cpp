// Posting into, and building the trial balance from, an organisation's
// journal of 10,000 and 100,000 entries. A posting reads the whole journal
// to check its source reference and rewrites it whole, so its cost follows
// the journal's size; the trial balance reads the journal once and sums its
// lines in one pass. Prints each figure with the journal's size, and the
// summing alone beside the whole command path (the session, the chart, the
// journal looked at where it stands, the sum).
#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <map>
#include <string>

#include "accounting/backfill.hpp"
#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/posting.hpp"
#include "accounting/trial_balance.hpp"
#include "auth/guards.hpp"
#include "auth/session_state.hpp"
#include "auth/signup.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/time.hpp"
#include "support/temp_root.hpp"

namespace {

using namespace vk;

json::array journal(std::int64_t n, const std::string& org) {
  static const char* kCodes[][2] = {{"1000", "Cash on hand"}, {"4100", "POS & cashier revenue"},
                                    {"5000", "Operating expenses"}, {"2000", "Accounts payable"}};
  json::array docs;
  docs.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    const auto* debit = kCodes[(i % 2) * 2];
    const auto* credit = kCodes[(i % 2) * 2 + 1];
    double amount = 1.25 + static_cast<double>(i % 1000);
    std::string at = store::iso_from_millis(1'700'000'000'000 + i * 1000);
    docs.push_back(json::object{
        {"_id", store::new_object_id()},
        {"orgId", org},
        {"date", at},
        {"memo", "bench"},
        {"sourceType", "pos"},
        {"sourceId", std::to_string(i)},
        {"sourceRef", "bench:" + std::to_string(i)},
        {"lines", json::array{accounting::journal_line(debit[0], debit[1], amount, 0),
                              accounting::journal_line(credit[0], credit[1], 0, amount)}},
        {"status", "posted"},
        {"postedAt", at},
        {"createdAt", at}});
  }
  return docs;
}

struct Fixture {
  vk::testing::TempRoot root;
  auth::SessionState session;
  std::string org;
  std::map<std::int64_t, json::array> journals;

  Fixture() {
    auth::SignUpPerson person{"bench@books.test", "bench password", std::nullopt, std::string("Bench"), std::nullopt};
    (void)auth::register_owner(root.app(), session, person, "Bench Books");
    auto ctx = auth::require_session(root.app(), session);
    org = ctx ? ctx->companyId : "bench-org";
    accounting::ensure_accounting_seeded(root.app(), org);
  }
  // Stores a journal of n entries (built once per size).
  void use_journal(std::int64_t n) {
    auto it = journals.find(n);
    if (it == journals.end()) it = journals.emplace(n, journal(n, org)).first;
    (void)store::write_docs(root.app(), accounting::kJournalCollection, it->second);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PostIntoJournal(benchmark::State& state) {
  Fixture& f = fixture();
  f.use_journal(state.range(0));
  std::int64_t i = 0;
  for (auto _ : state) {
    auto posted = accounting::post_pos_sale(f.root.app(), f.org, "bench-order-" + std::to_string(i++), 25);
    benchmark::DoNotOptimize(posted);
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}

void BM_RepostExistingReference(benchmark::State& state) {
  Fixture& f = fixture();
  f.use_journal(state.range(0));
  (void)accounting::post_pos_sale(f.root.app(), f.org, "bench-order-0", 25);
  for (auto _ : state) {
    auto posted = accounting::post_pos_sale(f.root.app(), f.org, "bench-order-0", 25);
    benchmark::DoNotOptimize(posted);
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}

void BM_TrialBalanceCommandPath(benchmark::State& state) {
  Fixture& f = fixture();
  f.use_journal(state.range(0));
  for (auto _ : state) {
    auto rows = accounting::get_trial_balance(f.root.app(), f.session, std::nullopt);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}

void BM_TrialBalanceSumOnly(benchmark::State& state) {
  Fixture& f = fixture();
  f.use_journal(state.range(0));
  auto chart = store::list_org_docs(f.root.app(), accounting::kChartCollection, f.org);
  const json::array& entries = f.journals.at(state.range(0));
  for (auto _ : state) {
    auto rows = accounting::trial_balance_rows(*chart, entries);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}

// The backfill of an organisation with n completed sales and an empty
// journal: every sale is posted, the journal read and written once. Printed
// beside the floor of writing the resulting journal once.
void BM_BackfillSales(benchmark::State& state) {
  Fixture& f = fixture();
  json::array orders;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    orders.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", f.org}, {"status", "completed"},
                                  {"orderId", "ORD-" + std::to_string(i)}, {"total", 5.0 + static_cast<double>(i % 7)}});
  (void)store::write_docs(f.root.app(), "pos_orders", orders);
  double posted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)store::write_docs(f.root.app(), accounting::kJournalCollection, json::array());
    state.ResumeTiming();
    posted = static_cast<double>(accounting::backfill_org(f.root.app(), f.org));
  }
  auto journal = store::read_docs(f.root.app(), accounting::kJournalCollection);
  const auto t0 = std::chrono::steady_clock::now();
  (void)store::write_docs(f.root.app(), accounting::kJournalCollection, *journal);
  const double floor_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  (void)store::write_docs(f.root.app(), "pos_orders", json::array());
  state.counters["posted"] = posted;
  state.counters["journal_write_ms"] = floor_ms;
}

BENCHMARK(BM_BackfillSales)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PostIntoJournal)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RepostExistingReference)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TrialBalanceCommandPath)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TrialBalanceSumOnly)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
