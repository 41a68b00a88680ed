// One command's way through the bridge without the window: the dispatch of
// health_check (the data-root lock, the check for unfinished writes, the
// handler) beside the handler called alone. Prints the dispatch's cost over
// the handler's, the part every command of the window pays.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bridge/call.hpp"
#include "medians.hpp"
#include "support/command_harness.hpp"

namespace vk::system {
void register_commands(bridge::Registry&);
}

namespace {

using namespace vk;

constexpr const char* kDispatch = "dispatch health_check (lock, write check, handler)";
constexpr const char* kAlone = "health_check handler alone";

void BM_DispatchHealthCheck(benchmark::State& state) {
  testing::CommandHarness h{{system::register_commands}};
  h.call("health_check");
  for (auto _ : state) benchmark::DoNotOptimize(h.call("health_check"));
}
BENCHMARK(BM_DispatchHealthCheck)->Name(kDispatch);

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
BENCHMARK(BM_HandlerAlone)->Name(kAlone);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double dispatch = reporter.median(kDispatch), alone = reporter.median(kAlone);
  if (alone > 0)
    std::printf("dispatch over handler (medians): %.0f ns more, %.1fx\n", dispatch - alone, dispatch / alone);
  benchmark::Shutdown();
  return 0;
}
