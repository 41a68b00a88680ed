// A fresh process's first answers at a shop's size (sale_books.hpp: 100,000
// earlier orders; VARKONA_BENCH_ORDERS for another size), spawn to answer:
// each run starts a program and times it from the spawn to the answer it
// prints, seven runs of each kind, their medians.
// - the first sale: `varkona-cmd` (the headless runner, the app's set-up
//   and dispatcher) started on the data root, an order created and
//   completed in cash;
// - the first order history: the same, `pos_get_orders_cmd` limit 50;
// - the floor of each: this program started again to read the collection
//   files the command touches, decode their Base64 and decrypt them with
//   OpenSSL (AES-256-GCM, the tag checked), nothing parsed: the least the
//   file format allows. It shares no code with the store;
// - the peer's: this program started again to open the SQLite peer
//   (sqlite_sale.hpp's rows in WAL mode, synchronous=FULL) and make the same
//   sale's two commits, or read the newest 50 orders of the organisation.
// The runner's books are folded into their files, the peer's checkpointed.
// Also the peak resident memory (VmHWM) of the runner that sold once, read
// before it exits, over the JSON text of the collections it holds (the
// plaintexts the floor decrypts). Prints `first/floor` (goal: at most 2x),
// the peer's figures beside, and `peak/json` (goal: at most 1.5x).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "floor_read.hpp"
#include "medians.hpp"
#include "sale_books.hpp"
#include "sqlite_sale.hpp"
#include "store/collections.hpp"
#include "store/journal.hpp"
#include "support/in_child.hpp"

extern char** environ;

namespace {

using namespace vk;
using Clock = std::chrono::steady_clock;

std::int64_t orders() { return bench::books_orders(100'000); }

constexpr int kRuns = 7;
const std::vector<std::string> kSaleCollections = {"pos_orders", "inventory_items", "stock_movements",
                                                   "journal_entries", "payments"};
const std::vector<std::string> kHistoryCollections = {"pos_orders"};

// A program started with its standard input and output on pipes.
class Spawned {
 public:
  Spawned(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Spawned() { (void)finish(); }
  Spawned(const Spawned&) = delete;
  Spawned& operator=(const Spawned&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool send(const std::string& line) {
    const std::string text = line + "\n";
    return ::write(to_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // The next line the program printed; empty at its end.
  std::string line() {
    std::string out;
    char c;
    while (::read(from_, &c, 1) == 1) {
      if (c == '\n') return out;
      out.push_back(c);
    }
    return out;
  }
  // Closes its input (the runner's orderly exit) and waits for it: the
  // milliseconds it spent on a processor, its own and the system's for it.
  double finish() {
    double cpu = 0;
    if (to_ >= 0) ::close(to_);
    to_ = -1;
    if (pid_ > 0) {
      int status = 0;
      struct rusage use {};
      ::wait4(pid_, &status, 0, &use);
      cpu = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    }
    pid_ = -1;
    if (from_ >= 0) ::close(from_);
    from_ = -1;
    return cpu;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

double millis_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A line of a process's status ("VmHWM:"), in bytes.
double status_bytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  double kb = 0;
  while (status >> name) {
    if (name == field) {
      status >> kb;
      return kb * 1024.0;
    }
    std::getline(status, name);
  }
  return 0;
}

// The books: written and folded by a child process, the owner signed in
// (the runner restores the session from the data root); the peer's
// database beside them, made from the same documents.
std::unique_ptr<bench::SizedRoot> books;

void make_books() {
  books = std::make_unique<bench::SizedRoot>();
  books->sign_up("bench@first.test", "Bench First");
  const bool made = vk::testing::in_child([&] {
    bench::fill(*books, orders());
    if (!store::checkpoint(books->app())) return false;
    bench::SqliteSale peer(*books);  // made and checkpointed from the documents
    std::ofstream(books->root.path() / "sold.txt") << books->sold_a << "\n" << books->sold_b << "\n";
    return true;
  });
  std::ifstream sold(books->root.path() / "sold.txt");
  if (!made || !(sold >> books->sold_a >> books->sold_b)) {
    std::fprintf(stderr, "the books could not be made\n");
    std::exit(1);
  }
}

// The runner started: the one built beside this program, or another build's
// (VARKONA_BENCH_RUNNER), to set two builds side by side.
std::string runner_path() {
  const char* other = std::getenv("VARKONA_BENCH_RUNNER");
  return other && *other ? other : VARKONA_CMD;
}

std::vector<std::string> runner_env() {
  return {"VELK_DATA_DIR=" + books->root.path().string(), std::string("LOCAL_DB_ENCRYPTION_KEY=") + vk::testing::kTestKey};
}

std::string request(const char* cmd, const json::value& args) {
  return json::to_text(json::value{{"cmd", cmd}, {"args", args}});
}

// The reply inside a runner's answer line, as the bridge sent it; empty
// when it is none.
std::string reply_of(const std::string& line) {
  constexpr std::string_view kReply = R"({"ok":true,"reply":)";
  if (!line.starts_with(kReply) || !line.ends_with("}")) return {};
  return line.substr(kReply.size(), line.size() - kReply.size() - 1);
}

double peak_after_sale = 0;

// The processor time of each started program, by benchmark, for the
// medians printed beside the wall times: on a loaded machine the wall time
// is mostly the wait for a processor.
std::map<std::string, std::vector<double>> cpu_of;

double median(std::vector<double> t) {
  if (t.empty()) return 0;
  std::sort(t.begin(), t.end());
  return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
}

void BM_FirstSale(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Spawned runner({runner_path()}, runner_env());
    bool ok = runner.started() && runner.send(request("pos_create_order_cmd", bench::sale_order(*books)));
    const std::string id = ok ? bench::data_id(reply_of(runner.line())) : std::string();
    ok = !id.empty() && runner.send(request("pos_complete_order_cmd", bench::completion(id)));
    ok = ok && bench::succeeded(reply_of(runner.line()));
    const double ms = millis_since(t0);
    if (ok) peak_after_sale = std::max(peak_after_sale, status_bytes(runner.pid(), "VmHWM:"));
    cpu_of["sale"].push_back(runner.finish());
    if (!ok) state.SkipWithError("the first sale failed");
    state.SetIterationTime(ms / 1000);
  }
}

void BM_FirstOrderHistory(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Spawned runner({runner_path()}, runner_env());
    std::string answer;
    const bool ok = runner.started() && runner.send(request("pos_get_orders_cmd", json::value{{"limit", 50}})) &&
                    bench::succeeded(reply_of(answer = runner.line()));
    const double ms = millis_since(t0);
    cpu_of["history"].push_back(runner.finish());
    if (!ok) {
      std::fprintf(stderr, "the runner answered: %.300s\n", answer.c_str());
      state.SkipWithError("the first order history failed");
    }
    state.SetIterationTime(ms / 1000);
  }
}

// This program started again in one of its child roles (main); its
// processor time goes under `kind`.
double spawn_self(const std::vector<std::string>& role, const std::string& kind) {
  std::vector<std::string> argv = {std::filesystem::canonical("/proc/self/exe").string()};
  argv.insert(argv.end(), role.begin(), role.end());
  const auto t0 = Clock::now();
  Spawned child(argv, {});
  const bool ok = child.started() && child.line() == "ok";
  const double ms = millis_since(t0);
  cpu_of[kind].push_back(child.finish());
  return ok ? ms : -1;
}

std::vector<std::string> floor_role(const std::vector<std::string>& collections) {
  std::vector<std::string> role = {"--floor", vk::testing::kTestKey};
  for (const auto& c : collections)
    role.push_back((books->root.db() / store::collection_file_name(c)).string());
  return role;
}

void floor_runs(benchmark::State& state, const std::vector<std::string>& collections, const char* kind) {
  for (auto _ : state) {
    const double ms = spawn_self(floor_role(collections), kind);
    if (ms < 0) state.SkipWithError("the floor failed");
    state.SetIterationTime(ms / 1000);
  }
}
void BM_FloorSale(benchmark::State& state) { floor_runs(state, kSaleCollections, "floor sale"); }
void BM_FloorOrderHistory(benchmark::State& state) { floor_runs(state, kHistoryCollections, "floor history"); }

void peer_runs(benchmark::State& state, const char* role) {
  for (auto _ : state) {
    const double ms = spawn_self({role, bench::SqliteSale::file_of(*books).string(), books->org, books->sold_a,
                                  books->sold_b},
                                 role);
    if (ms < 0) state.SkipWithError("the peer failed");
    state.SetIterationTime(ms / 1000);
  }
}
void BM_SqliteFirstSale(benchmark::State& state) { peer_runs(state, "--sqlite-sale"); }
void BM_SqliteFirstOrderHistory(benchmark::State& state) { peer_runs(state, "--sqlite-history"); }

#define FIRST(name) BENCHMARK(name)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond)
FIRST(BM_FirstSale);
FIRST(BM_FloorSale);
FIRST(BM_SqliteFirstSale);
FIRST(BM_FirstOrderHistory);
FIRST(BM_FloorOrderHistory);
FIRST(BM_SqliteFirstOrderHistory);

// The floor's child: each file read, its envelope's Base64 decoded and its
// data decrypted under the key and the file's additional data, with
// OpenSSL alone. Prints "ok" and the plaintexts' bytes, or nothing.
int floor_child(int argc, char** argv) {
  const std::string key = bench::key_of_hex(argv[2]);
  std::size_t plain = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string path = argv[i];
    const long long opened =
        bench::floor_stream_open(path, key, "varkona:" + std::filesystem::path(path).filename().string());
    if (opened < 0) return 1;
    plain += static_cast<std::size_t>(opened);
  }
  std::printf("ok\n%zu\n", plain);
  return 0;
}

// The peer's child: the SQLite database opened as it is, one sale's two
// commits, or the organisation's newest 50 orders read. Prints "ok".
int peer_child(const std::string& role, char** argv) {
  bench::SqliteSale peer(argv[2], argv[3], argv[4], argv[5]);
  bool ok = false;
  if (role == "--sqlite-sale") {
    ok = peer.sale(1);
  } else {
    std::size_t rows = 0;
    ok = peer.db().rows("SELECT doc FROM pos_orders WHERE org = ? ORDER BY rowid DESC LIMIT 50", {argv[3]},
                        [&](sqlite3_stmt* st) {
                          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                          rows += text && json::parse(text) ? 1 : 0;
                        }) &&
         rows == 50;
  }
  if (!ok) return 1;
  std::printf("ok\n");
  return 0;
}

// The JSON text of the collections a sale holds: their plaintexts' bytes.
double sale_json_bytes() {
  std::vector<std::string> argv = {std::filesystem::canonical("/proc/self/exe").string()};
  for (const auto& a : floor_role(kSaleCollections)) argv.push_back(a);
  Spawned child(argv, {});
  if (child.line() != "ok") return 0;
  const double bytes = std::atof(child.line().c_str());
  child.finish();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--floor") return floor_child(argc, argv);
  if (argc >= 6 && std::string_view(argv[1]).starts_with("--sqlite-")) return peer_child(argv[1], argv);
  benchmark::Initialize(&argc, argv);
  make_books();
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double sale = reporter.median("BM_FirstSale"), sale_floor = reporter.median("BM_FloorSale"),
               sale_peer = reporter.median("BM_SqliteFirstSale");
  const double history = reporter.median("BM_FirstOrderHistory"),
               history_floor = reporter.median("BM_FloorOrderHistory"),
               history_peer = reporter.median("BM_SqliteFirstOrderHistory");
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nat %lld orders, spawn to answer (medians of %d, ms):\n", static_cast<long long>(orders()), kRuns);
  std::printf("  %-22s %10s %10s %10s %12s %12s\n", "", "store", "floor", "SQLite", "first/floor", "first/SQLite");
  std::printf("  %-22s %10.1f %10.1f %10.1f %11.2fx %11.2fx\n", "first sale", sale, sale_floor, sale_peer,
              ratio(sale, sale_floor), ratio(sale, sale_peer));
  std::printf("  %-22s %10.1f %10.1f %10.1f %11.2fx %11.2fx\n", "first order history", history, history_floor,
              history_peer, ratio(history, history_floor), ratio(history, history_peer));
  std::printf("first/floor goal: at most 2x\n");
  std::printf("on a processor (medians, ms; the runner's through its exit):\n");
  std::printf("  %-22s %10.1f %10.1f %10.1f %11.2fx %11.2fx\n", "first sale", median(cpu_of["sale"]),
              median(cpu_of["floor sale"]), median(cpu_of["--sqlite-sale"]),
              ratio(median(cpu_of["sale"]), median(cpu_of["floor sale"])),
              ratio(median(cpu_of["sale"]), median(cpu_of["--sqlite-sale"])));
  std::printf("  %-22s %10.1f %10.1f %10.1f %11.2fx %11.2fx\n", "first order history", median(cpu_of["history"]),
              median(cpu_of["floor history"]), median(cpu_of["--sqlite-history"]),
              ratio(median(cpu_of["history"]), median(cpu_of["floor history"])),
              ratio(median(cpu_of["history"]), median(cpu_of["--sqlite-history"])));
  const double json_bytes = sale_json_bytes();
  std::printf("the runner that sold once: peak resident %.1f MB, the JSON of the collections it holds %.1f MB\n",
              peak_after_sale / (1 << 20), json_bytes / (1 << 20));
  std::printf("peak/json: %.2fx (goal: at most 1.5x)\n", ratio(peak_after_sale, json_bytes));
  books.reset();
  benchmark::Shutdown();
  return 0;
}
