// A fresh process's first read of a shop's orders (sale_books.hpp: 100,000
// earlier orders; VARKONA_BENCH_ORDERS for another size), three ways, each
// in a process forked for the one read with nothing of the data root held:
// - with the log folded into the files (an empty log);
// - with 16 MB of the log not folded, as a killed runner or a busy day
//   leaves it: sales through the commands, appended after the fold;
// - the floor: the orders' file opened with OpenSSL and boost::json alone
//   (floor_read.hpp), sharing no code with the store.
// Prints `long log / empty log` (goal: at most 1.5x) and `empty log / floor`
// (goal: at most 2x), from the medians of the repetitions.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "floor_read.hpp"
#include "medians.hpp"
#include "sale_books.hpp"
#include "store/collections.hpp"
#include "store/journal.hpp"
#include "store/log.hpp"
#include "support/in_child.hpp"

namespace {

using namespace vk;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kLogBytes = 16u << 20;

std::int64_t orders() { return bench::books_orders(100'000); }

std::uint64_t log_size(const bench::SizedRoot& s) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(s.root.path() / store::kLogFolder / store::kLogFileName, ec);
  return ec ? 0 : n;
}

// The books written and folded by a child process, so that this one holds
// none of them; with `log`, sales appended after the fold until the log
// holds that many bytes.
std::unique_ptr<bench::SizedRoot> make_books(std::uint64_t log) {
  auto s = std::make_unique<bench::SizedRoot>();
  s->sign_up("bench@open.test", "Bench Open");
  const bool made = vk::testing::in_child([&] {
    bench::fill(*s, orders());
    if (!store::checkpoint(s->app())) return false;
    while (log_size(*s) < log)
      if (!bench::sell(*s)) return false;
    return true;
  });
  if (!made) {
    std::fprintf(stderr, "the books could not be made\n");
    std::exit(1);
  }
  return s;
}

std::unique_ptr<bench::SizedRoot> folded, unfolded;

// Reads of each kind, each in a fresh process; the figures are their medians.
constexpr int kReads = 7;

// The milliseconds `work` takes in a process forked for it, or a negative
// figure when it failed.
template <class Work>
double in_fresh_process(Work work) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const auto t0 = Clock::now();
    const bool ok = work();
    const double ms = ok ? std::chrono::duration<double, std::milli>(Clock::now() - t0).count() : -1;
    (void)!::write(fds[1], &ms, sizeof ms);
    ::_exit(0);
  }
  ::close(fds[1]);
  double ms = -1;
  if (::read(fds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return ms;
}

void first_read(benchmark::State& state, const bench::SizedRoot& s) {
  for (auto _ : state) {
    const double ms = in_fresh_process([&] {
      // What the fork carried of this process's look at the data root goes
      // first: the child starts as a process starting afresh.
      store::forget_collections(s.app());
      auto docs = store::read_docs_shared(s.app(), "pos_orders");
      return docs && (*docs)->size() >= static_cast<std::size_t>(orders());
    });
    if (ms < 0) state.SkipWithError("the first read failed");
    state.SetIterationTime(ms / 1000);
  }
}

void BM_FirstReadEmptyLog(benchmark::State& state) { first_read(state, *folded); }
void BM_FirstReadLongLog(benchmark::State& state) { first_read(state, *unfolded); }

void BM_FloorRead(benchmark::State& state) {
  const std::string path = (folded->root.db() / store::collection_file_name("pos_orders")).string();
  const std::string aad = "varkona:" + store::collection_file_name("pos_orders");
  const std::string key = bench::key_of_hex(vk::testing::kTestKey);
  for (auto _ : state) {
    const double ms = in_fresh_process([&] {
      boost::json::monotonic_resource arena;
      boost::json::value docs = bench::floor_open_collection(path, key, aad, arena);
      return docs.is_array() && docs.get_array().size() >= static_cast<std::size_t>(orders());
    });
    if (ms < 0) state.SkipWithError("the floor's read failed");
    state.SetIterationTime(ms / 1000);
  }
}

BENCHMARK(BM_FirstReadEmptyLog)->UseManualTime()->Iterations(1)->Repetitions(kReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstReadLongLog)->UseManualTime()->Iterations(1)->Repetitions(kReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRead)->UseManualTime()->Iterations(1)->Repetitions(kReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  folded = make_books(0);
  unfolded = make_books(kLogBytes);
  std::printf("%lld orders; the long log holds %.1f MB\n", static_cast<long long>(orders()),
              static_cast<double>(log_size(*unfolded)) / (1 << 20));
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double empty = reporter.median("BM_FirstReadEmptyLog");
  const double longer = reporter.median("BM_FirstReadLongLog");
  const double floor = reporter.median("BM_FloorRead");
  std::printf("\nfirst read: empty log %.1f ms, 16 MB log %.1f ms, floor %.1f ms\n", empty, longer, floor);
  if (empty > 0) std::printf("long log / empty log: %.2fx\n", longer / empty);
  if (floor > 0) std::printf("empty log / floor:    %.2fx\n", empty / floor);
  folded.reset();
  unfolded.reset();
  benchmark::Shutdown();
  return 0;
}
