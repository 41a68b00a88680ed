// One command's way through the bridge without the window: the dispatch of
// health_check (the data-root lock, the check for unfinished writes, the
// handler) beside the handler called alone. Prints the dispatch's cost over
// the handler's, the part every command of the window pays.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bridge/call.hpp"
#include "support/command_harness.hpp"

namespace vk::system {
void register_commands(bridge::Registry&);
}

namespace {

using namespace vk;

double g_dispatch_ns = 0, g_handler_ns = 0;

void BM_DispatchHealthCheck(benchmark::State& state) {
  testing::CommandHarness h{{system::register_commands}};
  h.call("health_check");
  for (auto _ : state) benchmark::DoNotOptimize(h.call("health_check"));
}
BENCHMARK(BM_DispatchHealthCheck)->Name("dispatch health_check (lock, write check, handler)");

void BM_HandlerAlone(benchmark::State& state) {
  testing::CommandHarness h{{system::register_commands}};
  const bridge::Handler* handler = h.registry().find("health_check");
  bridge::Invoke call{"health_check", json::value(json::object())};
  for (auto _ : state) {
    bridge::Call c(call, h.states());
    (*handler)(c);
    benchmark::DoNotOptimize(c.take_answer());
  }
}
BENCHMARK(BM_HandlerAlone)->Name("health_check handler alone");

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.benchmark_name().rfind("dispatch", 0) == 0) g_dispatch_ns = r.GetAdjustedRealTime();
      else g_handler_ns = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (g_handler_ns > 0)
      std::printf("dispatch over handler: %.0f ns more, %.1fx\n", g_dispatch_ns - g_handler_ns,
                  g_dispatch_ns / g_handler_ns);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return 0;
}
