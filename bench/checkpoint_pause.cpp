// How long a command waits while the log is folded into the collection
// files. A shop's books of 100,000 orders (sale_books.hpp); one thread runs
// sales through the commands in a loop while another folds the log into
// the files (store::checkpoint) a fixed number of times, each after some
// sales have been logged. The checkpoint is the app's idle fold
// (bridge::checkpoint_data_root): the data root's lock is held to plan it
// and to rename its files, not while they are written. Prints the longest
// and the median time of a sale that overlapped a checkpoint, the same for
// sales that did not, and the checkpoints' own times; how long each locked
// step of the fold (its plan, its finish) held the data root's lock; and how
// long a sale waited for that lock (both its commands together, from
// store::root_lock_waited), during a checkpoint and outside one: what a
// checkpoint holds a command up by. For the longest sale during a
// checkpoint, where its time went by the kernel's count for the thread
// (/proc/thread-self/schedstat): on a processor, waiting for one, and the
// rest, blocked (the disk, the lock's pauses). Then the same sales while
// another process folds, and beside them what bounds them: the same
// number of sales alone, the SQLite peer's alone and beside another
// process's checkpoints, and the disk alone with and without another
// process writing a fold's bytes.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "floor_write.hpp"
#include "sale_books.hpp"
#include "sqlite_sale.hpp"
#include "bridge/registry.hpp"
#include "store/journal.hpp"
#include "store/log.hpp"
#include "store/root_lock.hpp"

namespace {

using namespace vk;
using Clock = std::chrono::steady_clock;

const std::int64_t kOrders = bench::books_orders(100'000);
constexpr int kCheckpoints = 5;
constexpr int kSalesBetween = 20;  // sales logged before each checkpoint

struct Waits {
  std::vector<double> during, outside, checkpoints;  // milliseconds
  std::vector<double> plan_held, finish_held;        // the fold's locked steps
  std::vector<double> lock_during, lock_outside;     // a sale's wait for the lock
  double longest = 0, longest_run = 0, longest_queued = 0;  // the longest sale during one
};

// Nanoseconds the calling thread has run, and waited to run.
struct Sched {
  double run = 0, queued = 0;
};
Sched sched_now() {
  Sched out;
  if (std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
    if (std::fscanf(f, "%lf %lf", &out.run, &out.queued) != 2) out = {};
    std::fclose(f);
  }
  return out;
}
Waits waits;

// The books, made at the first run and removed (with their data root)
// once the figures are printed.
std::unique_ptr<bench::SizedRoot> books;

double millis(std::chrono::nanoseconds t) { return std::chrono::duration<double, std::milli>(t).count(); }

double millis_since(Clock::time_point t0) { return millis(Clock::now() - t0); }

double median_of(std::vector<double> t) {
  if (t.empty()) return 0;
  std::sort(t.begin(), t.end());
  const std::size_t n = t.size();
  return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
}

double max_of(const std::vector<double>& t) { return t.empty() ? 0 : *std::max_element(t.begin(), t.end()); }

// The books, made at the first use: in their files, as a shop's stand
// between folds, so that the folds timed are of sales, not of the seed.
bench::SizedRoot& the_books() {
  if (!books) {
    books = std::make_unique<bench::SizedRoot>();
    books->sign_up("bench@checkpoint.test", "Bench Checkpoint");
    bench::fill(*books, kOrders);
    (void)store::checkpoint(books->app());
  }
  return *books;
}

void BM_SalesDuringCheckpoint(benchmark::State& state) {
  bench::SizedRoot* s = &the_books();
  for (auto _ : state) {
    std::atomic<int> logged{0}, begun{0}, ended{0};
    std::atomic<bool> done{false}, failed{false};
    std::thread folder([&] {
      for (int round = 0; round < kCheckpoints; ++round) {
        const int wanted = (round + 1) * kSalesBetween;
        while (logged.load() < wanted && !failed.load()) std::this_thread::yield();
        ++begun;
        const auto t0 = Clock::now();
        bridge::FoldHolds held;
        if (!bridge::checkpoint_data_root(s->states, store::kRootLockWait, &held)) failed = true;
        waits.checkpoints.push_back(millis_since(t0));
        waits.plan_held.push_back(millis(held.plan));
        waits.finish_held.push_back(millis(held.finish));
        ++ended;
      }
      done = true;
    });
    while (!done.load()) {
      const int ended_before = ended.load();
      const auto waited_before = store::root_lock_waited();
      const Sched sched_before = sched_now();
      const auto t0 = Clock::now();
      if (!bench::sell(*s)) {
        failed = true;
        break;
      }
      const double ms = millis_since(t0);
      const double lock_ms = millis(store::root_lock_waited() - waited_before);
      // A checkpoint overlapped the sale when one began before it ended and
      // ended after it began.
      const bool overlapped = begun.load() > ended_before;
      const Sched sched_after = sched_now();
      if (overlapped && ms > waits.longest) {
        waits.longest = ms;
        waits.longest_run = (sched_after.run - sched_before.run) / 1e6;
        waits.longest_queued = (sched_after.queued - sched_before.queued) / 1e6;
      }
      (overlapped ? waits.during : waits.outside).push_back(ms);
      (overlapped ? waits.lock_during : waits.lock_outside).push_back(lock_ms);
      ++logged;
    }
    folder.join();
    if (failed) state.SkipWithError("a sale or a checkpoint failed");
  }
}
BENCHMARK(BM_SalesDuringCheckpoint)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same sales while another process folds: a child forked with nothing
// of the data root held (as a runner or a second window) folds the log
// five times, each after this process has logged some sales. The sale
// that follows each of its folds is this process's first look at the files
// the other wrote. Prints the longest sale over the median sale, and the
// other process's lock holds; the first commands after each of its folds
// apart; the log flushes of this process's commands; and for the longest
// commands, where their time went: the lock, the log's flush (from
// store::log_flush_waited), on a processor and waiting for one.
struct OtherFolds {
  std::atomic<int> logged{0}, folded{0};
  std::atomic<bool> failed{false};
  double plan_held[kCheckpoints], finish_held[kCheckpoints], took[kCheckpoints];
  double wrote[kCheckpoints];  // bytes the fold handed to write()
};
std::vector<double> across_sales;
OtherFolds* other = nullptr;

// One command of the sales while the other folds, and where its time went:
// waiting for the data root's lock, for its log flush, on a processor,
// waiting for one; whether it was the first after one of the other's folds
// (its first look at the files the fold wrote).
struct CommandTime {
  double ms = 0, lock = 0, flush = 0, run = 0, queued = 0;
  long faults = 0;
  bool first_after_fold = false;
};
std::vector<CommandTime> across_commands, alone_commands;

// The bytes this process has handed to write() (/proc/self/io's wchar).
double written_by_me() {
  double out = 0;
  if (std::FILE* f = std::fopen("/proc/self/io", "r")) {
    char key[32];
    double value = 0;
    while (std::fscanf(f, "%31s %lf", key, &value) == 2)
      if (std::string_view(key) == "wchar:") out = value;
    std::fclose(f);
  }
  return out;
}

// Runs one command and notes its time; its milliseconds, or -1 when it failed.
// The log file's inode: a fold starts the log afresh in a new file.
ino_t log_file(const bench::SizedRoot& s) {
  struct stat st;
  return ::stat((s.root.path() / store::kLogFolder / store::kLogFileName).c_str(), &st) == 0 ? st.st_ino : 0;
}

// The page faults this thread has taken that read nothing from disk.
long minor_faults() {
  struct rusage use {};
  ::getrusage(RUSAGE_THREAD, &use);
  return use.ru_minflt;
}

template <class Command>
double timed_command(const bench::SizedRoot& s, Command&& command, std::vector<CommandTime>& into = across_commands) {
  static ino_t log_seen = 0;
  const auto lock0 = store::root_lock_waited();
  const auto flush0 = store::log_flush_waited();
  const Sched sched0 = sched_now();
  const long faults0 = minor_faults();
  const auto t0 = Clock::now();
  const bool done = command();
  CommandTime t;
  t.ms = millis_since(t0);
  const Sched sched1 = sched_now();
  t.faults = minor_faults() - faults0;
  t.lock = millis(store::root_lock_waited() - lock0);
  t.flush = millis(store::log_flush_waited() - flush0);
  t.run = (sched1.run - sched0.run) / 1e6;
  t.queued = (sched1.queued - sched0.queued) / 1e6;
  // The log started afresh before this command ended, after the last one.
  const ino_t log_now = log_file(s);
  t.first_after_fold = log_seen != 0 && log_now != log_seen;
  log_seen = log_now;
  into.push_back(t);
  return done ? t.ms : -1;
}

void print_command(const char* what, const CommandTime& t) {
  std::printf("  %s: %.2f ms: %.2f ms the lock, %.2f ms the log's flush, %.2f ms on a processor, %.2f ms waiting for one, %ld page faults\n",
              what, t.ms, t.lock, t.flush, t.run, t.queued, t.faults);
}

void BM_SalesWhileAnotherProcessFolds(benchmark::State& state) {
  bench::SizedRoot* s = &the_books();
  void* shared = ::mmap(nullptr, sizeof(OtherFolds), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  other = new (shared) OtherFolds;
  for (auto _ : state) {
    (void)bench::sell(*s);  // the books read before the other process starts
    const pid_t pid = ::fork();
    if (pid == 0) {
      store::forget_collections(s->app());
      for (int round = 0; round < kCheckpoints; ++round) {
        while (other->logged.load() < (round + 1) * kSalesBetween) ::usleep(200);
        const auto t0 = Clock::now();
        const double wchar0 = written_by_me();
        bridge::FoldHolds held;
        if (!bridge::checkpoint_data_root(s->states, store::kRootLockWait, &held)) other->failed = true;
        other->took[round] = millis_since(t0);
        other->wrote[round] = written_by_me() - wchar0;
        other->plan_held[round] = millis(held.plan);
        other->finish_held[round] = millis(held.finish);
        ++other->folded;
      }
      ::_exit(0);
    }
    // Sales on until the other's last fold, and a few after it.
    int after = -1;
    while (after < kSalesBetween) {
      if (after < 0 && other->folded.load() == kCheckpoints) after = 0;
      std::string order;
      const double created = timed_command(*s, [&] {
        order = bench::dispatch(*s, "pos_create_order_cmd", bench::sale_order(*s));
        return true;
      });
      const double completed = timed_command(*s, [&] {
        return bench::succeeded(
            bench::dispatch(*s, "pos_complete_order_cmd", bench::completion(bench::data_id(order))));
      });
      if (completed < 0) {
        other->failed = true;
        break;
      }
      across_sales.push_back(created + completed);
      ++other->logged;
      if (after >= 0) ++after;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (other->failed) state.SkipWithError("a sale or the other's fold failed");
  }
}
BENCHMARK(BM_SalesWhileAnotherProcessFolds)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same number of sales beside what bounds them, each run on its own:
// this process's sales with nothing else running; the SQLite peer's
// (sqlite_sale.hpp) while another process checkpoints its WAL after every
// kSalesBetween sales, as the other process folds here, and with nothing
// else running; and the disk alone (floor_write.hpp, no store or SQLite
// code): a sale's two log records appended with their data synced, while
// another process writes as many bytes as the other's median fold wrote
// (files of 32 MB in 1 MB writes, synced every 4 MB, as a fold writes
// them), and with nothing else writing. What the longest of a run over its
// median is, where nothing of this store's takes part.
struct SideBySide {
  std::vector<double> sales, commands;  // milliseconds
};
SideBySide store_alone, sqlite_other, sqlite_alone, disk_other, disk_alone;

// Shared with the process forked for a run: how many sales are made, how
// many of the other's turns are done, and whether it may start.
struct Turns {
  std::atomic<int> sold{0}, done{0};
  std::atomic<bool> ready{false}, failed{false};
};

std::size_t sales_wanted() { return std::max<std::size_t>(across_sales.size(), 500); }

template <class Clocked>
double clocked(SideBySide& run, Clocked&& step) {
  const auto t0 = Clock::now();
  const bool ok = step();
  const double ms = millis_since(t0);
  run.commands.push_back(ms);
  return ok ? ms : -1;
}

// Sales until `wanted` are made and the other's turns (when there is one)
// are done, and kSalesBetween after them; false when a sale failed.
template <class Create, class Complete>
bool sell_beside(SideBySide& run, Turns* turns, Create&& create, Complete&& complete) {
  int after = -1;
  while (run.sales.size() < sales_wanted() || (after >= 0 && after < kSalesBetween) || (turns && after < 0)) {
    if (after < 0 && (!turns || turns->done.load() == kCheckpoints)) after = 0;
    const double a = clocked(run, create), b = clocked(run, complete);
    if (a < 0 || b < 0) return false;
    run.sales.push_back(a + b);
    if (turns) ++turns->sold;
    if (after >= 0) ++after;
  }
  return true;
}

// A process forked for the other's turns: each after kSalesBetween more
// sales, once `ready` is set. Nothing of the parent's is used in it.
template <class Turn>
pid_t fork_turns(Turns* turns, Turn&& turn) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  while (!turns->ready.load()) ::usleep(200);
  for (int round = 0; round < kCheckpoints; ++round) {
    while (turns->sold.load() < (round + 1) * kSalesBetween) ::usleep(200);
    if (!turn()) turns->failed = true;
    ++turns->done;
  }
  ::_exit(0);
}

// The sales with nothing else running, then beside the other's turns, which
// start now; false when a sale or one of the other's turns failed.
template <class Create, class Complete>
bool alone_then_beside(SideBySide& alone, SideBySide& beside, Turns* turns, pid_t other_pid, Create& create,
                       Complete& complete) {
  bool ok = sell_beside(alone, nullptr, create, complete);
  turns->ready = true;
  ok = sell_beside(beside, turns, create, complete) && ok;
  int status = 0;
  ::waitpid(other_pid, &status, 0);
  return ok && !turns->failed;
}

Turns* shared_turns() {
  void* at = ::mmap(nullptr, sizeof(Turns), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return new (at) Turns;
}

void BM_SalesAlone(benchmark::State& state) {
  bench::SizedRoot& s = the_books();
  for (auto _ : state) {
    std::string order;
    const bool ok = sell_beside(
        store_alone, nullptr,
        [&] {
          return timed_command(
                     s,
                     [&] {
                       order = bench::dispatch(s, "pos_create_order_cmd", bench::sale_order(s));
                       return !bench::data_id(order).empty();
                     },
                     alone_commands) >= 0;
        },
        [&] {
          return timed_command(
                     s,
                     [&] {
                       return bench::succeeded(
                           bench::dispatch(s, "pos_complete_order_cmd", bench::completion(bench::data_id(order))));
                     },
                     alone_commands) >= 0;
        });
    if (!ok) state.SkipWithError("a sale failed");
  }
}
BENCHMARK(BM_SalesAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SqliteSales(benchmark::State& state) {
  bench::SizedRoot& s = the_books();
  for (auto _ : state) {
    Turns* turns = shared_turns();
    const std::filesystem::path file = bench::SqliteSale::file_of(s);
    // Forked before the peer opens its database: a connection must not
    // cross a fork.
    const pid_t pid = fork_turns(turns, [&] {
      sqlite3* db = nullptr;
      bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
      ok = ok && sqlite3_busy_timeout(db, 5000) == SQLITE_OK;
      ok = ok && sqlite3_exec(db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr) == SQLITE_OK;
      sqlite3_close(db);
      return ok;
    });
    bench::SqliteSale peer(s);
    std::int64_t n = 0;
    auto create = [&] { return peer.create(++n); };
    auto complete = [&] { return peer.complete(); };
    if (!alone_then_beside(sqlite_alone, sqlite_other, turns, pid, create, complete))
      state.SkipWithError("a peer's sale or checkpoint failed");
  }
}
BENCHMARK(BM_SqliteSales)->Iterations(1)->Unit(benchmark::kMillisecond);

// The bytes of a sale's two log records, as this store appended them.
std::pair<std::size_t, std::size_t> sale_records(bench::SizedRoot& s) {
  const auto log_size = [&] {
    std::error_code ec;
    const auto n = std::filesystem::file_size(s.root.path() / store::kLogFolder / store::kLogFileName, ec);
    return ec ? 0 : static_cast<std::size_t>(n);
  };
  const std::size_t before = log_size();
  const std::string id = bench::data_id(bench::dispatch(s, "pos_create_order_cmd", bench::sale_order(s)));
  const std::size_t created = log_size();
  (void)bench::dispatch(s, "pos_complete_order_cmd", bench::completion(id));
  const std::size_t completed = log_size();
  return {created > before ? created - before : 1024, completed > created ? completed - created : 8192};
}

void BM_DiskAlone(benchmark::State& state) {
  bench::SizedRoot& s = the_books();
  const auto [created, completed] = sale_records(s);
  const std::filesystem::path dir = std::filesystem::path(store::db_dir(s.app())).parent_path();
  const double fold_bytes = other ? median_of(std::vector<double>(other->wrote, other->wrote + kCheckpoints)) : 0;
  for (auto _ : state) {
    std::string noise(1 << 20, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    Turns* turns = shared_turns();
    const pid_t pid = fork_turns(turns, [&] {
      constexpr std::size_t kFile = 32, kSyncEvery = 4;  // megabytes
      const auto megabytes = static_cast<std::size_t>(fold_bytes / (1 << 20)) + 1;
      for (std::size_t at = 0, file = 0; at < megabytes; ++file) {
        const auto path = dir / ("floor.fold." + std::to_string(file));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        for (std::size_t m = 0; m < kFile && at < megabytes; ++m, ++at) {
          if (::write(fd, noise.data(), noise.size()) != static_cast<ssize_t>(noise.size())) return false;
          if ((m + 1) % kSyncEvery == 0) (void)::fdatasync(fd);
        }
        (void)::fdatasync(fd);
        ::close(fd);
        std::filesystem::remove(path);
      }
      return true;
    });
    bench::FloorAppend log(dir / "floor.sales.log");
    auto create = [&, n = created] { return log.append(noise.substr(0, n - 1)); };
    auto complete = [&, n = completed] { return log.append(noise.substr(0, n - 1)); };
    if (!alone_then_beside(disk_alone, disk_other, turns, pid, create, complete))
      state.SkipWithError("the floor's writes failed");
  }
}
BENCHMARK(BM_DiskAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

void print_side(const char* what, const SideBySide& run) {
  if (run.sales.empty()) return;
  const double median = median_of(run.sales);
  std::printf("  %-58s %6zu %9.2f %9.2f %9.2f %8.2fx\n", what, run.sales.size(), median, max_of(run.sales),
              max_of(run.commands), median > 0 ? max_of(run.commands) / median : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nat %lld orders, %zu checkpoints: median %.2f ms, longest %.2f ms\n", static_cast<long long>(kOrders),
              waits.checkpoints.size(), median_of(waits.checkpoints), max_of(waits.checkpoints));
  std::printf("sales during a checkpoint: %zu, median %.2f ms, longest %.2f ms\n", waits.during.size(),
              median_of(waits.during), max_of(waits.during));
  std::printf("  the longest: %.2f ms on a processor, %.2f ms waiting for one, %.2f ms blocked\n",
              waits.longest_run, waits.longest_queued, waits.longest - waits.longest_run - waits.longest_queued);
  std::printf("sales outside one:         %zu, median %.2f ms, longest %.2f ms\n", waits.outside.size(),
              median_of(waits.outside), max_of(waits.outside));
  std::printf("longest during / median outside: %.2fx\n",
              median_of(waits.outside) > 0 ? max_of(waits.during) / median_of(waits.outside) : 0.0);
  std::printf("lock held to plan:   median %.2f ms, longest %.2f ms\n", median_of(waits.plan_held),
              max_of(waits.plan_held));
  std::printf("lock held to finish: median %.2f ms, longest %.2f ms\n", median_of(waits.finish_held),
              max_of(waits.finish_held));
  std::printf("a sale's wait for the lock during a checkpoint: median %.3f ms, longest %.2f ms\n",
              median_of(waits.lock_during), max_of(waits.lock_during));
  std::printf("a sale's wait for the lock outside one:         median %.3f ms, longest %.2f ms\n",
              median_of(waits.lock_outside), max_of(waits.lock_outside));
  std::printf("longest lock wait during / median sale outside: %.2fx\n",
              median_of(waits.outside) > 0 ? max_of(waits.lock_during) / median_of(waits.outside) : 0.0);
  if (other && !across_sales.empty()) {
    const std::vector<double> plan(other->plan_held, other->plan_held + kCheckpoints);
    const std::vector<double> finish(other->finish_held, other->finish_held + kCheckpoints);
    const std::vector<double> took(other->took, other->took + kCheckpoints);
    std::printf("\nwhile another process folds (%d folds, median %.2f ms): %zu sales, median %.2f ms, longest %.2f ms;"
                " longest command %.2f ms\n",
                kCheckpoints, median_of(took), across_sales.size(), median_of(across_sales), max_of(across_sales),
                [] {
                  double most = 0;
                  for (const auto& t : across_commands) most = std::max(most, t.ms);
                  return most;
                }());
    std::vector<double> commands, firsts;
    for (const auto& t : across_commands) (t.first_after_fold ? firsts : commands).push_back(t.ms);
    std::printf("longest sale / median sale: %.2fx; longest command / median sale: %.2fx\n",
                max_of(across_sales) / median_of(across_sales),
                std::max(max_of(commands), max_of(firsts)) / median_of(across_sales));
    std::printf("the first command after each of the other's folds: median %.2f ms, longest %.2f ms\n",
                median_of(firsts), max_of(firsts));
    {
      // Where the first commands' time went, beside the others' (medians).
      auto medians = [](bool first) {
        std::vector<double> flush, run, queued, faults;
        for (const auto& t : across_commands) {
          if (t.first_after_fold != first) continue;
          flush.push_back(t.flush);
          run.push_back(t.run);
          queued.push_back(t.queued);
          faults.push_back(static_cast<double>(t.faults));
        }
        return std::array<double, 4>{median_of(flush), median_of(run), median_of(queued), median_of(faults)};
      };
      for (bool first : {true, false}) {
        const auto m = medians(first);
        std::printf("  %s: medians %.2f ms the log's flush, %.2f ms on a processor, %.2f ms waiting for one, %.0f page "
                    "faults\n",
                    first ? "the first after a fold" : "the others            ", m[0], m[1], m[2], m[3]);
      }
    }
    std::vector<double> flushes;
    for (const auto& t : across_commands) flushes.push_back(t.flush);
    std::printf("a command's log flush: median %.2f ms, longest %.2f ms\n", median_of(flushes), max_of(flushes));
    auto by_time = across_commands;
    std::sort(by_time.begin(), by_time.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
    for (std::size_t i = 0; i < std::min<std::size_t>(3, by_time.size()); ++i)
      print_command(by_time[i].first_after_fold ? "a long command (the first after a fold)" : "a long command",
                    by_time[i]);
    std::printf("the other's lock held to plan: longest %.2f ms; to finish: longest %.2f ms\n", max_of(plan),
                max_of(finish));
  }
  std::printf("\nside by side (median sale, longest sale, longest command in ms; longest command / median sale):\n");
  std::printf("  %-58s %6s %9s %9s %9s %9s\n", "", "sales", "median", "longest", "command", "ratio");
  SideBySide folding;
  folding.sales = across_sales;
  for (const auto& t : across_commands) folding.commands.push_back(t.ms);
  print_side("this store, another process folding", folding);
  print_side("this store, alone", store_alone);
  if (!alone_commands.empty()) {
    auto longest = std::max_element(alone_commands.begin(), alone_commands.end(),
                                    [](const auto& a, const auto& b) { return a.ms < b.ms; });
    print_command("    its longest command", *longest);
  }
  print_side("SQLite, another process checkpointing", sqlite_other);
  print_side("SQLite, alone", sqlite_alone);
  if (other)
    std::printf("  the disk alone: a sale's two log records synced, beside %.1f MB written a fold at a time:\n",
                median_of(std::vector<double>(other->wrote, other->wrote + kCheckpoints)) / (1 << 20));
  print_side("the disk, another process writing", disk_other);
  print_side("the disk, nothing else writing", disk_alone);
  if (!across_commands.empty()) {
    // The goals, in this run: what another's fold costs this process's
    // commands, against its own median and against the disk beside the
    // same writer.
    std::vector<double> all, firsts;
    for (const auto& t : across_commands) {
      all.push_back(t.ms);
      if (t.first_after_fold) firsts.push_back(t.ms);
    }
    const double median = median_of(all);
    std::printf("\nfirst command after the other's folds / median command: %.2fx (longest of %zu: %.2f ms, median "
                "command %.2f ms; goal: at most 2x)\n",
                median > 0 ? max_of(firsts) / median : 0.0, firsts.size(), max_of(firsts), median);
    std::printf("longest command / the disk's longest beside the same writer: %.2fx (%.2f ms, %.2f ms; goal: at most "
                "1.5x)\n",
                max_of(disk_other.commands) > 0 ? max_of(all) / max_of(disk_other.commands) : 0.0, max_of(all),
                max_of(disk_other.commands));
  }
  books.reset();
  benchmark::Shutdown();
  return 0;
}

