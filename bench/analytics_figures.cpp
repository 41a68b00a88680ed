// The dashboard's calls (the overview twice, the finance, people and
// stock-and-register figures and the finance summary) and the reports
// page's call over 10,000 and 100,000 point-of-sale orders, with a tenth as
// many invoices, expenses, payments and items. Prints each time and how it
// grows: every call reads its collections whole, so about linearly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bridge/registry.hpp"
#include "medians.hpp"
#include "store/file.hpp"
#include "store/time.hpp"
#include "support/owner_root.hpp"

namespace {

using namespace vk;

using SizedRoot = vk::testing::OwnerRoot;

void fill(SizedRoot& s, std::int64_t orders) {
  const std::int64_t now = store::now_millis();
  const std::int64_t span = 400LL * 86'400'000;  // dates spread over the last 400 days
  auto at = [&](std::int64_t i, std::int64_t n) { return store::iso_from_millis(now - span + span * i / n); };
  const char* methods[] = {"cash", "card", "ecocash", "transfer"};
  json::array history, invoices, expenses, payments, items;
  for (std::int64_t i = 0; i < orders; ++i) {
    json::array lines{json::object{{"name", "Item " + std::to_string(i % 500)}, {"price", 2.5}, {"quantity", 2}},
                      json::object{{"name", "Item " + std::to_string((i * 7) % 500)}, {"price", 1.0}, {"quantity", 1}}};
    history.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"status", i % 10 ? "completed" : "pending"},
                                   {"items", std::move(lines)}, {"total", 6.0}, {"paymentMethod", methods[i % 4]},
                                   {"createdAt", at(i, orders)}, {"completedAt", at(i, orders)}});
  }
  const std::int64_t tenth = orders / 10;
  const char* invoice_states[] = {"paid", "sent", "overdue", "draft"};
  const char* expense_states[] = {"approved", "pending", "rejected"};
  for (std::int64_t i = 0; i < tenth; ++i) {
    invoices.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"status", invoice_states[i % 4]},
                                    {"total", 120.0}, {"createdAt", at(i, tenth)}});
    expenses.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"status", expense_states[i % 3]},
                                    {"amount", "45.50"}, {"category", i % 5 ? "Travel" : "Marketing"}, {"date", at(i, tenth)}});
    payments.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"amount", 120.0}, {"status", "completed"}});
    items.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", s.org}, {"name", "Item " + std::to_string(i)},
                                 {"quantity", i % 40}, {"reorderLevel", 10}});
  }
  const store::AppState& app = s.app();
  (void)store::write_docs(app, "pos_orders", history);
  (void)store::write_docs(app, "invoices", invoices);
  (void)store::write_docs(app, "expenses", expenses);
  (void)store::write_docs(app, "payments", payments);
  (void)store::write_docs(app, "inventory_items", items);
}

SizedRoot& root_of(std::int64_t orders) {
  static std::map<std::int64_t, std::unique_ptr<SizedRoot>> roots;
  auto& slot = roots[orders];
  if (!slot) {
    slot = std::make_unique<SizedRoot>();
    slot->sign_up("bench@figures.test", "Bench Figures");
    fill(*slot, orders);
  }
  return *slot;
}

bool call(const SizedRoot& s, const char* command, const json::value& args) {
  bridge::Invoke invoke{command, args};
  auto answer = bridge::dispatch_command(vk::testing::all_commands(), s.states, invoke);
  return answer && answer->text.rfind("{\"success\":true", 0) == 0;
}

void BM_DashboardCalls(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  const json::value no_org{{"input", nullptr}};
  const json::value summary{{"input", json::object{}}};
  for (auto _ : state) {
    bool ok = call(s, "analytics_get_overview_analytics_cmd", no_org) &&
              call(s, "analytics_get_finance_analytics_cmd", no_org) &&
              call(s, "analytics_get_hr_analytics_cmd", no_org) &&
              call(s, "analytics_get_inventory_and_pos_analytics_cmd", no_org) &&
              call(s, "finance_get_financial_summary_cmd", summary) &&
              call(s, "analytics_get_overview_analytics_cmd", no_org);
    if (!ok) {
      state.SkipWithError("a dashboard call failed");
      break;
    }
  }
}
BENCHMARK(BM_DashboardCalls)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Each of the dashboard's calls on its own, at 100,000 orders.
constexpr const char* kDashboardCalls[] = {
    "analytics_get_overview_analytics_cmd", "analytics_get_finance_analytics_cmd", "analytics_get_hr_analytics_cmd",
    "analytics_get_inventory_and_pos_analytics_cmd", "finance_get_financial_summary_cmd"};

void BM_OneDashboardCall(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(1));
  const char* command = kDashboardCalls[state.range(0)];
  state.SetLabel(command);
  const json::value args{{"input", json::object{}}};
  for (auto _ : state)
    if (!call(s, command, args)) {
      state.SkipWithError("the call failed");
      break;
    }
}
BENCHMARK(BM_OneDashboardCall)->ArgsProduct({{0, 1, 2, 3, 4}, {100'000}})->Unit(benchmark::kMillisecond);

void BM_ReportsPage12Months(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  const json::value args{{"input", {{"range", "12m"}}}};
  for (auto _ : state)
    if (!call(s, "analytics_get_reports_page_data_cmd", args)) {
      state.SkipWithError("the reports call failed");
      break;
    }
}
BENCHMARK(BM_ReportsPage12Months)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The medians of the sized runs, by benchmark and size.
  std::map<std::string, std::map<std::int64_t, double>> millis;
  for (const auto& name : reporter.names()) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos || name.find("OneDashboardCall") != std::string::npos) continue;
    millis[name.substr(0, slash)][std::stoll(name.substr(slash + 1))] = reporter.median(name);
  }
  std::printf("\n%-24s %10s %14s %14s\n", "", "orders", "time", "x previous");
  for (const auto& [name, runs] : millis) {
    double previous = 0;
    for (const auto& [n, ms] : runs) {
      std::printf("%-24s %10lld %11.2f ms", name.c_str(), static_cast<long long>(n), ms);
      if (previous > 0) std::printf(" %13.2fx", ms / previous);
      std::printf("\n");
      previous = ms;
    }
  }
  benchmark::Shutdown();
  return 0;
}
