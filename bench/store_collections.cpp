// Reading and writing whole collections through the store, beside the
// fastest honest form of the same work, written here with OpenSSL,
// boost::json and system calls and sharing no code with the store: for a
// read, from nothing held in memory, a plain read of the file, Base64
// (OpenSSL), AES-256-GCM with its tag checked and boost::json::parse into
// a monotonic arena; for a write, boost::json's serializer, AES-256-GCM and
// Base64 a piece at a time into room reserved from the last file's size
// (floor_write.hpp), and the durable file write (write, fsync, rename,
// fsync of the folder); without Base64, the whole text serialised and
// sealed at once. The file format holds the ciphertext in Base64, so both floors
// carry it; the ratios over the floors without it are printed too.
// read/floor is the store's read of a file its cache does not hold
// (another write replaced it, untimed) over the floor's read; a read of a
// changed file is also printed beside the floor measured after the same
// untimed rewrite. copy/floor is a read of an unchanged file through
// read_docs (the cache's private copy) over the same floor; an unchanged
// read through read_docs_shared is printed beside a stat of the file.
// Prints too a read under a passphrase key over a read under a raw key,
// and the store's text alone over boost::json::serialize.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <boost/json/serialize.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "floor_read.hpp"
#include "floor_write.hpp"
#include "medians.hpp"
#include "store/crypto.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/time.hpp"
#include "support/temp_root.hpp"

namespace {

using namespace vk;
using bench::floor_base64;
using bench::floor_unbase64;
using bench::gcm;
using bench::read_file;

constexpr const char* kRawKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr const char* kPassphrase = "a bench passphrase for the at-rest key";

json::array order_docs(std::int64_t n) {
  json::array docs;
  docs.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    json::object line{{"itemId", store::new_object_id()}, {"name", "Item " + std::to_string(i % 97)},
                      {"quantity", i % 5 + 1}, {"price", 2.5 + static_cast<double>(i % 13)}};
    json::object doc{{"_id", store::new_object_id()},
                     {"orgId", "65f0c0ffee00000000000001"},
                     {"orderId", "ORD-" + std::to_string(1'700'000'000'000 + i)},
                     {"status", i % 3 ? "completed" : "pending"},
                     {"items", json::array{line}},
                     {"total", 7.5 + static_cast<double>(i % 100)},
                     {"paymentMethod", "cash"},
                     {"cashierId", "65f0c0ffee00000000000002"},
                     {"createdAt", store::iso_from_millis(1'700'000'000'000 + i * 1000)}};
    docs.push_back(std::move(doc));
  }
  return docs;
}

// One data root per process, with a collection of each size.
struct Fixture {
  vk::testing::TempRoot root;
  std::map<std::int64_t, json::array> docs;
  const json::array& of(std::int64_t n) {
    auto it = docs.find(n);
    if (it == docs.end()) it = docs.emplace(n, order_docs(n)).first;
    return it->second;
  }
  std::string collection(std::int64_t n) { return "bench_orders_" + std::to_string(n); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void set_key(const char* key) { ::setenv("LOCAL_DB_ENCRYPTION_KEY", key, 1); }

const unsigned char* raw_key_bytes() {
  static unsigned char key[32];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(std::stoi(std::string(kRawKey + 2 * i, 2), nullptr, 16));
  return key;
}

void BM_StoreWrite(benchmark::State& state) {
  set_key(kRawKey);
  Fixture& f = fixture();
  const json::array& docs = f.of(state.range(0));
  for (auto _ : state) {
    auto w = store::write_docs(f.root.app(), f.collection(state.range(0)), docs);
    if (!w) state.SkipWithError(w.error().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Second argument 1: the ciphertext goes to the file in Base64, as the
// store's format has it; 0: raw.
void BM_FloorWrite(benchmark::State& state) {
  Fixture& f = fixture();
  const json::array& docs = f.of(state.range(0));
  const std::string path = (f.root.db() / "floor.json").string();
  const std::string temp = path + ".tmp";
  const bool base64 = state.range(1) != 0;
  std::size_t reserve = 0;  // room from the size of the file it replaces, as the store's write does
  for (auto _ : state) {
    if (base64) {
      std::string sealed = bench::floor_seal(docs, reserve);
      reserve = sealed.size() + sealed.size() / 8;
      bench::floor_put(f.root.db(), "floor.json", sealed);
      continue;
    }
    std::string sealed = gcm(true, boost::json::serialize(docs), raw_key_bytes());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::write(fd, sealed.data(), sealed.size()) != static_cast<ssize_t>(sealed.size())) state.SkipWithError("write");
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    int dir = ::open(f.root.db().c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void read_with_key(benchmark::State& state, const char* key) {
  set_key(key);
  Fixture& f = fixture();
  const std::string name = f.collection(state.range(0)) + (key == kRawKey ? "_raw" : "_pass");
  if (auto w = store::write_docs(f.root.app(), name, f.of(state.range(0))); !w) state.SkipWithError(w.error().c_str());
  for (auto _ : state) {
    auto docs = store::read_docs(f.root.app(), name);
    if (!docs || docs->size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(docs);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  set_key(kRawKey);
}

void BM_StoreRead(benchmark::State& state) { read_with_key(state, kRawKey); }
// Second argument 0: the raw key, 1: a passphrase; run side by side so that
// both meet the same state of the heap.
void BM_KeyRead(benchmark::State& state) { read_with_key(state, state.range(1) ? kPassphrase : kRawKey); }

// The floor's file of n documents, sealed as the floor reads it.
void write_floor_file(const std::string& path, std::int64_t n, bool base64) {
  std::ofstream out(path, std::ios::binary);
  const std::string sealed = gcm(true, boost::json::serialize(fixture().of(n)), raw_key_bytes());
  out << (base64 ? floor_base64(sealed) : sealed);
}

// One floor read, from nothing held in memory: the file, Base64 (OpenSSL),
// the cipher and its tag (OpenSSL) and the parse (boost::json).
void floor_read_once(benchmark::State& state, const std::string& path, bool base64) {
  std::string file = read_file(path);
  if (base64) file = floor_unbase64(file);
  std::string plain = gcm(false, file, raw_key_bytes());
  if (plain.empty()) state.SkipWithError("the floor's file did not open");
  boost::json::monotonic_resource arena;
  boost::json::value docs = boost::json::parse(plain, &arena);
  benchmark::DoNotOptimize(docs);
}

// Another process's write of the collection: the file is replaced behind
// the cache.
void rewrite_collection(const std::string& name, std::int64_t n) {
  Fixture& f = fixture();
  const std::string file = (f.root.db() / (name + ".collection.json")).string();
  auto text = store::encrypt_collection(f.of(n), "varkona:" + name + ".collection.json");
  (void)store::write_file_synced(file + ".new", *text);
  ::rename((file + ".new").c_str(), file.c_str());
}

// Second argument as for BM_FloorWrite.
void BM_FloorRead(benchmark::State& state) {
  Fixture& f = fixture();
  const bool base64 = state.range(1) != 0;
  const std::string path = (f.root.db() / (base64 ? "floor-read.b64" : "floor-read.json")).string();
  write_floor_file(path, state.range(0), base64);
  for (auto _ : state) {
    floor_read_once(state, path, base64);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A read of a changed file: every round the file is rewritten (untimed).
void BM_StoreReadChanged(benchmark::State& state) {
  set_key(kRawKey);
  Fixture& f = fixture();
  const std::string name = f.collection(state.range(0)) + "_changed";
  for (auto _ : state) {
    state.PauseTiming();
    rewrite_collection(name, state.range(0));
    state.ResumeTiming();
    auto docs = store::read_docs_shared(f.root.app(), name);
    if (!docs || (*docs)->size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(docs);
  }
}

// The read floor measured as BM_StoreReadChanged is: every round another
// collection file is encrypted and rewritten first (untimed), which leaves
// the caches and the heap as a changed read meets them. Second argument as
// for BM_FloorWrite.
void BM_FloorReadAfterWrite(benchmark::State& state) {
  set_key(kRawKey);
  Fixture& f = fixture();
  const bool base64 = state.range(1) != 0;
  const std::string path = (f.root.db() / (base64 ? "floor-read-after.b64" : "floor-read-after.json")).string();
  const std::string name = f.collection(state.range(0)) + "_floor_changed";
  write_floor_file(path, state.range(0), base64);
  for (auto _ : state) {
    state.PauseTiming();
    rewrite_collection(name, state.range(0));
    state.ResumeTiming();
    floor_read_once(state, path, base64);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A read of an unchanged file, and the stat that is its floor.
void BM_StoreReadUnchanged(benchmark::State& state) {
  set_key(kRawKey);
  Fixture& f = fixture();
  const std::string name = f.collection(state.range(0)) + "_same";
  (void)store::write_docs(f.root.app(), name, f.of(state.range(0)));
  for (auto _ : state) {
    auto docs = store::read_docs_shared(f.root.app(), name);
    benchmark::DoNotOptimize(docs);
  }
}

void BM_FloorStat(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string path = (f.root.db() / (f.collection(state.range(0)) + "_same.collection.json")).string();
  for (auto _ : state) {
    struct stat st;
    benchmark::DoNotOptimize(::stat(path.c_str(), &st));
  }
}

// The writer alone: the store's text of the documents (keys in byte order),
// handed on in pieces as the store's write takes it, beside
// boost::json::serialize's pieces of the same documents.
void BM_TextPieces(benchmark::State& state) {
  const json::array& docs = fixture().of(state.range(0));
  for (auto _ : state) {
    std::size_t bytes = 0;
    json::write_text(docs, [&](std::string_view piece) { bytes += piece.size(); });
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_FloorTextPieces(benchmark::State& state) {
  const json::array& docs = fixture().of(state.range(0));
  boost::json::serializer writer;
  char piece[64 * 1024];
  for (auto _ : state) {
    std::size_t bytes = 0;
    writer.reset(&docs);
    while (!writer.done()) bytes += writer.read(piece, sizeof piece).size();
    benchmark::DoNotOptimize(bytes);
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {100, 1'000, 10'000, 100'000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

void floor_sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {100, 1'000, 10'000, 100'000})
    for (std::int64_t base64 : {1, 0}) b->Args({n, base64});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StoreWrite)->Apply(sizes);
BENCHMARK(BM_FloorWrite)->Apply(floor_sizes);
BENCHMARK(BM_StoreRead)->Apply(sizes);
BENCHMARK(BM_FloorRead)->Apply(floor_sizes);
BENCHMARK(BM_StoreReadChanged)->Apply(sizes);
BENCHMARK(BM_FloorReadAfterWrite)->Apply(floor_sizes);
BENCHMARK(BM_StoreReadUnchanged)->Apply(sizes);
BENCHMARK(BM_FloorStat)->Apply(sizes);
BENCHMARK(BM_KeyRead)->Args({1'000, 0})->Args({1'000, 1})->Args({10'000, 0})->Args({10'000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPieces)->Apply(sizes);
BENCHMARK(BM_FloorTextPieces)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const std::string& name) { return reporter.median(name); };
  // read/floor: a read of a file the cache does not hold (another write
  // changed it) over the floor's read from nothing; copy/floor: the private
  // copy of a file the cache holds, over the same floor.
  std::printf("\n%-10s %14s %14s %14s %14s %14s %14s %14s %14s\n", "documents", "write/floor", "read/floor",
              "copy/floor", "unchanged/stat", "write/raw", "read/raw", "write growth", "read growth");
  double prev_w = 0, prev_r = 0;
  for (int n : {100, 1'000, 10'000, 100'000}) {
    const std::string arg = "/" + std::to_string(n);
    double w = t("BM_StoreWrite" + arg), fw = t("BM_FloorWrite" + arg + "/1"), fwr = t("BM_FloorWrite" + arg + "/0");
    double r = t("BM_StoreRead" + arg), fr = t("BM_FloorRead" + arg + "/1"), frr = t("BM_FloorRead" + arg + "/0");
    double rc = t("BM_StoreReadChanged" + arg), ru = t("BM_StoreReadUnchanged" + arg), fs = t("BM_FloorStat" + arg);
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%-10d %13.2fx %13.2fx %13.2fx %13.2fx %13.2fx %13.2fx %13.2fx %13.2fx\n", n, ratio(w, fw),
                ratio(rc, fr), ratio(r, fr), ratio(ru, fs), ratio(w, fwr), ratio(rc, frr), ratio(w, prev_w),
                ratio(rc, prev_r));
    prev_w = w;
    prev_r = rc;
  }
  for (int n : {100, 1'000, 10'000, 100'000}) {
    const std::string arg = "/" + std::to_string(n);
    double rc = t("BM_StoreReadChanged" + arg), fa = t("BM_FloorReadAfterWrite" + arg + "/1"),
           far = t("BM_FloorReadAfterWrite" + arg + "/0");
    std::printf("changed read / floor read after the same write at %d documents: %.2fx (raw: %.2fx)\n", n,
                fa > 0 ? rc / fa : 0.0, far > 0 ? rc / far : 0.0);
  }
  for (int n : {1'000, 10'000}) {
    const std::string arg = "/" + std::to_string(n);
    double r = t("BM_KeyRead" + arg + "/0"), p = t("BM_KeyRead" + arg + "/1");
    std::printf("passphrase read / raw-key read at %d documents: %.3fx\n", n, r > 0 ? p / r : 0.0);
  }
  for (int n : {100, 1'000, 10'000, 100'000}) {
    const std::string arg = "/" + std::to_string(n);
    double w = t("BM_TextPieces" + arg), f = t("BM_FloorTextPieces" + arg);
    std::printf("text of %d documents / boost::json::serialize: %.2fx\n", n, f > 0 ? w / f : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
