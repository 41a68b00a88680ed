// What a sale costs the disk, folds included: 1,000 sales through the
// commands on a shop's books of 100,000 earlier orders (sale_books.hpp;
// VARKONA_BENCH_ORDERS for another size), each followed by the fold the app
// makes when one is wanted (store::fold_wanted: the log past its size),
// run here on the same thread. The bytes are the process's own counts
// (/proc/self/io): `wchar`, what it handed to write(), and `write_bytes`,
// what it sent to the storage layer. The log records' own bytes are what
// the sales appended to the log. Prints both counts over the records'
// bytes (goal: at most 3x), the folds made, and what one fold of the books
// writes, so that the cost of a fold per sale over a longer run can be
// read off: its bytes over the sales that fill the log to its fold size.
// Then what the process does when the window closes after ten sales
// (bridge::fold_at_exit, then its end, memory handed back whole), at 100
// orders and at the books' size: `close at N / close at 100` (goal: at most
// 1.5x).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bridge/registry.hpp"
#include "sale_books.hpp"
#include "store/journal.hpp"
#include "store/log.hpp"
#include "support/in_child.hpp"

namespace {

using namespace vk;
using Clock = std::chrono::steady_clock;

constexpr int kSales = 1000;

struct Io {
  double wchar = 0, write_bytes = 0;
};
Io io_now() {
  Io out;
  std::ifstream in("/proc/self/io");
  std::string name;
  double value = 0;
  while (in >> name >> value) {
    if (name == "wchar:") out.wchar = value;
    if (name == "write_bytes:") out.write_bytes = value;
  }
  return out;
}

double log_size(const bench::SizedRoot& s) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(s.root.path() / store::kLogFolder / store::kLogFileName, ec);
  return ec ? 0 : static_cast<double>(n);
}

// Books written and folded by a child, so that this process reads them as
// a fresh start does.
std::unique_ptr<bench::SizedRoot> make_books(std::int64_t orders) {
  auto s = std::make_unique<bench::SizedRoot>();
  s->sign_up("bench@bytes.test", "Bench Bytes");
  const bool made = vk::testing::in_child([&] {
    bench::fill(*s, orders);
    return store::checkpoint(s->app()).ok();
  });
  if (!made) {
    std::fprintf(stderr, "the books could not be made\n");
    std::exit(1);
  }
  store::forget_collections(s->app());
  return s;
}

struct Figures {
  double records = 0, wchar = 0, write_bytes = 0;
  int folds = 0;
  double fold_wchar = 0, fold_ms = 0;
  double close_small = 0, close_large = 0;
} figures;

void BM_ThousandSales(benchmark::State& state) {
  auto s = make_books(bench::books_orders(100'000));
  // The first sale reads the books: what a fresh start reads is not a
  // sale's writing.
  if (!bench::sell(*s)) state.SkipWithError("the first sale failed");
  for (auto _ : state) {
    const Io before = io_now();
    for (int i = 0; i < kSales; ++i) {
      const double log_before = log_size(*s);
      const std::string id = bench::data_id(bench::dispatch(*s, "pos_create_order_cmd", bench::sale_order(*s)));
      if (id.empty() || !bench::succeeded(bench::dispatch(*s, "pos_complete_order_cmd", bench::completion(id)))) {
        state.SkipWithError("a sale failed");
        break;
      }
      figures.records += log_size(*s) - log_before;
      if (store::fold_wanted(s->app())) {
        if (!bridge::checkpoint_data_root(s->states)) state.SkipWithError("a fold failed");
        ++figures.folds;
      }
    }
    const Io after = io_now();
    figures.wchar = after.wchar - before.wchar;
    figures.write_bytes = after.write_bytes - before.write_bytes;
  }
  // One fold of what the sales left, on its own.
  const Io before = io_now();
  const auto t0 = Clock::now();
  (void)bridge::checkpoint_data_root(s->states);
  figures.fold_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  figures.fold_wchar = io_now().wchar - before.wchar;
}
BENCHMARK(BM_ThousandSales)->Iterations(1)->Unit(benchmark::kMillisecond);

// What closing the window does after ten sales: the fold at exit, when one
// is worth it, and the end of the process, which frees nothing of its own
// (the system takes its memory back). Timed in forked children that hold
// what this process holds, from the fold to this process seeing the child
// gone; the median of kCloses.
constexpr int kCloses = 5;

double one_close(bench::SizedRoot& s) {
  int stamp[2];
  if (::pipe(stamp) != 0) return 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const auto t0 = Clock::now();
    (void)!::write(stamp[1], &t0, sizeof t0);
    (void)bridge::fold_at_exit(s.states);
    ::_exit(0);
  }
  Clock::time_point t0{};
  const bool stamped = pid > 0 && ::read(stamp[0], &t0, sizeof t0) == static_cast<ssize_t>(sizeof t0);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  const auto gone = Clock::now();
  ::close(stamp[0]);
  ::close(stamp[1]);
  return stamped ? std::chrono::duration<double, std::milli>(gone - t0).count() : 0;
}

double close_after_sales(std::int64_t orders) {
  auto s = make_books(orders);
  for (int i = 0; i < 10; ++i) (void)bench::sell(*s);
  std::vector<double> closes;
  for (int i = 0; i < kCloses; ++i) closes.push_back(one_close(*s));
  std::sort(closes.begin(), closes.end());
  return closes[closes.size() / 2];
}

void BM_CloseSmall(benchmark::State& state) {
  for (auto _ : state) {
    figures.close_small = close_after_sales(100);
    state.SetIterationTime(figures.close_small / 1000);
  }
}
void BM_CloseLarge(benchmark::State& state) {
  for (auto _ : state) {
    figures.close_large = close_after_sales(bench::books_orders(100'000));
    state.SetIterationTime(figures.close_large / 1000);
  }
}
BENCHMARK(BM_CloseSmall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseLarge)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double mb = 1 << 20;
  std::printf("\n%d sales at %lld orders: the log records %.2f MB (%.0f bytes a sale), %d folds\n", kSales,
              static_cast<long long>(bench::books_orders(100'000)), figures.records / mb, figures.records / kSales,
              figures.folds);
  if (figures.records > 0) {
    std::printf("wchar / records:       %.2fx (%.2f MB)\n", figures.wchar / figures.records, figures.wchar / mb);
    std::printf("write_bytes / records: %.2fx (%.2f MB)\n", figures.write_bytes / figures.records,
                figures.write_bytes / mb);
    const double sales_per_fold = static_cast<double>(store::kCheckpointLogBytes) / (figures.records / kSales);
    std::printf("one fold of the books: %.1f MB written in %.0f ms; at a fold every %.0f sales (the log's %.0f MB),"
                " a sale's share %.0f bytes: %.2fx its records over a long run\n",
                figures.fold_wchar / mb, figures.fold_ms, sales_per_fold,
                static_cast<double>(store::kCheckpointLogBytes) / mb, figures.fold_wchar / sales_per_fold,
                (figures.records / kSales + figures.fold_wchar / sales_per_fold) / (figures.records / kSales));
  }
  if (figures.close_small > 0)
    std::printf("close: %.1f ms at 100 orders, %.1f ms at the books' size: %.2fx\n", figures.close_small,
                figures.close_large, figures.close_large / figures.close_small);
  benchmark::Shutdown();
  return 0;
}
