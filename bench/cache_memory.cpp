// What the store's cache costs in memory. A child process writes a shop's
// books of 100,000 orders (sale_books.hpp) and exits, so that this process
// starts with none of them in memory; then
// - the load: the five collections read into the cache (read_docs_shared,
//   the documents every command shares), with the process's resident memory
//   before and after (/proc/self/statm) beside the collections' JSON text
//   (boost::json::serialize) and their files; the ratio is the cache's
//   resident memory over the JSON text;
// - two sales through the commands on the loaded cache: their page faults
//   (getrusage) and the peak resident memory while they run (VmHWM, reset
//   through /proc/self/clear_refs before them; where the reset is refused
//   the process's whole peak is printed, marked so);
// - the process's whole peak resident memory through the load (VmHWM) over
//   the JSON text of the collections it holds, and the same through the
//   load and the sales (the headline: what a process that sold holds).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json/serialize.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "medians.hpp"
#include "sale_books.hpp"
#include "store/file.hpp"
#include "store/journal.hpp"
#include "store/collections.hpp"
#include "store/paths.hpp"

namespace {

using namespace vk;

const std::int64_t kOrders = bench::books_orders(100'000);
constexpr const char* kCollections[] = {"pos_orders", "inventory_items", "stock_movements", "journal_entries",
                                        "payments"};

double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

double resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// A line of /proc/self/status ("VmHWM:" ...) in bytes; 0 when missing.
double status_bytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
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

struct Figures {
  double before = 0, after = 0, json_bytes = 0, file_bytes = 0;
  double faults = 0, major_faults = 0, peak = 0, resident_before_sales = 0, load_peak = 0;
  bool peak_reset = false;
};
Figures figures;

// The books, written by a child so that none of them stays in this
// process's memory; the data root's owner signed up here.
bench::SizedRoot& books() {
  static bench::SizedRoot* root = [] {
    auto* s = new bench::SizedRoot;
    s->sign_up("bench@memory.test", "Bench Memory");
    const pid_t child = ::fork();
    if (child == 0) {
      bench::fill(*s, kOrders);
      // Folded, so that the parent loads the books from their files.
      ::_exit(store::checkpoint(s->app()) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "writing the books failed\n");
    // The ids of the two items sold, as the child chose them: the last two.
    auto items = store::read_docs_shared(s->app(), "inventory_items");
    const auto& list = **items;
    s->sold_a = std::string(list[list.size() - 2].at("_id").as_string());
    s->sold_b = std::string(list.back().at("_id").as_string());
    return s;
  }();
  return *root;
}

void BM_LoadCache(benchmark::State& state) {
  bench::SizedRoot& s = books();
  for (auto _ : state) {
    ::malloc_trim(0);
    figures.before = resident_bytes();
    for (const char* c : kCollections)
      if (!store::read_docs_shared(s.app(), c)) state.SkipWithError("a read failed");
    figures.after = resident_bytes();
  }
  figures.load_peak = status_bytes("VmHWM:");
}

// The collections' JSON text and files, measured after the sales so that
// the text made here is no part of the process's memory before them.
void measure_text(bench::SizedRoot& s) {
  figures.json_bytes = figures.file_bytes = 0;
  for (const char* c : kCollections) {
    figures.json_bytes += static_cast<double>(boost::json::serialize(**store::read_docs_shared(s.app(), c)).size());
    figures.file_bytes +=
        static_cast<double>(std::filesystem::file_size(store::db_dir(s.app()) / store::collection_file_name(c)));
  }
}
// One load only: later reads find the documents cached.
BENCHMARK(BM_LoadCache)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

void BM_TwoSales(benchmark::State& state) {
  bench::SizedRoot& s = books();
  for (auto _ : state) {
    figures.resident_before_sales = resident_bytes();
    std::ofstream("/proc/self/clear_refs") << "5";
    figures.peak_reset = status_bytes("VmHWM:") <= figures.resident_before_sales * 1.05;
    rusage r0{}, r1{};
    ::getrusage(RUSAGE_SELF, &r0);
    const bool ok = bench::sell(s) && bench::sell(s);
    ::getrusage(RUSAGE_SELF, &r1);
    if (!ok) state.SkipWithError("a sale failed");
    figures.faults = static_cast<double>(r1.ru_minflt - r0.ru_minflt + r1.ru_majflt - r0.ru_majflt);
    figures.major_faults = static_cast<double>(r1.ru_majflt - r0.ru_majflt);
    figures.peak = figures.peak_reset ? status_bytes("VmHWM:") : static_cast<double>(r1.ru_maxrss) * 1024.0;
  }
}
BENCHMARK(BM_TwoSales)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  measure_text(books());
  // Through the load and the sales: the higher of the load's peak and the
  // sales' (which is the process's whole peak when the reset was refused).
  const double whole_peak = std::max(figures.load_peak, figures.peak);
  const double cache = figures.after - figures.before;
  std::printf("\ncache at %lld orders: resident %.1f MB -> %.1f MB, the cache %.1f MB; JSON text %.1f MB; files %.1f MB\n",
              static_cast<long long>(kOrders), megabytes(figures.before), megabytes(figures.after), megabytes(cache),
              megabytes(figures.json_bytes), megabytes(figures.file_bytes));
  std::printf("cache/json: %.2fx\n", figures.json_bytes > 0 ? cache / figures.json_bytes : 0.0);
  std::printf("two sales (last run, %.1f ms median): %.0f page faults (%.0f major), peak resident %.1f MB%s over %.1f MB "
              "before them\n",
              reporter.median("BM_TwoSales"), figures.faults, figures.major_faults,
              megabytes(figures.peak), figures.peak_reset ? "" : " (the process's whole peak)",
              megabytes(figures.resident_before_sales));
  std::printf("the process's peak resident memory through the load: %.1f MB, %.2fx the JSON text\n",
              megabytes(figures.load_peak), figures.json_bytes > 0 ? figures.load_peak / figures.json_bytes : 0.0);
  std::printf("peak/json, through the load and the two sales: %.1f MB, %.2fx the JSON text (goal: at most 2.5x)\n",
              megabytes(whole_peak), figures.json_bytes > 0 ? whole_peak / figures.json_bytes : 0.0);
  benchmark::Shutdown();
  return 0;
}
