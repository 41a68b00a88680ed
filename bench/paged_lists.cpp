// The paged and limited lists at a shop's size (100,000 completed orders,
// 120,000 payments: one per sale, one per till entry and 10,000 recorded by
// hand; 10,000 till entries and 10,000 stock movements), through their
// commands as the window sends them, beside the peer: SQLite (WAL,
// synchronous=FULL) holding the same rows with the members the lists filter
// and order by in columns of their own and the document as JSON text,
// indexed by (org, at) and (org, status), answering the same figures and
// the same page with one query a figure group.
//
// - the Payments tab: `finance_get_payments_page_cmd`'s figures, method
//   slices, six months' trend and one page of 25 (the first, and one deep in
//   the list);
// - the till's order history: `pos_get_orders_cmd` limit 50;
// - the cashier register and the stock movements, limit 50 each.
//
// Beside them, what the same lists did before, in this process: the payment
// mirrors' catch-up over every order and till entry at every call (the
// organisation's documents copied, a candidate judged for each), and the
// whole list sorted to cut it to its first 50. And the catch-up itself, once
// a restore has left 110,000 sales and till entries without their payment.
// Prints the medians and the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "commands.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "medians.hpp"
#include "sqlite_docs.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/local_time.hpp"
#include "store/object_id.hpp"
#include "store/order.hpp"
#include "store/org_docs.hpp"
#include "store/time.hpp"
#include "support/owner_root.hpp"

namespace {

using namespace vk;

constexpr std::int64_t kOrders = 100'000;
constexpr std::int64_t kOthers = 10'000;

struct Books : vk::testing::OwnerRoot {
  json::array manual_payments;  // those recorded by hand, as a restore leaves them without the mirrors
  std::unique_ptr<bench::SqliteDocs> peer;
};

const char* kMethods[] = {"cash", "credit_card", "bank_transfer", "ecocash"};
const char* kStates[] = {"completed", "completed", "pending", "failed"};

// Dates over the last 400 days, many sharing a second (ties the lists keep
// in stored order), stored out of order.
std::string spread(std::int64_t now, std::int64_t i, std::int64_t n) {
  const std::int64_t span = 400LL * 86'400'000;
  return store::iso_from_millis(now - span + (span / n) * ((i * 7919) % n) / 1000 * 1000);
}

json::object payment(const std::string& org, const std::string& at, double amount, const char* method,
                     const char* status) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"amount", amount}, {"method", method},
          {"status", status}, {"createdAt", at}};
}

Books& books() {
  static std::unique_ptr<Books> s;
  if (s) return *s;
  s = std::make_unique<Books>();
  s->sign_up("bench@paged.test", "Bench Paged");
  const std::string& org = s->org;
  const std::int64_t now = store::now_millis();
  json::array orders, till, movements, payments;
  for (std::int64_t i = 0; i < kOrders; ++i) {
    const std::string id = store::new_object_id(), at = spread(now, i, kOrders);
    orders.push_back(json::object{{"_id", id}, {"orgId", org}, {"orderId", "ORD-" + std::to_string(i)},
                                  {"status", "completed"}, {"total", 6.0}, {"paymentMethod", kMethods[i % 4]},
                                  {"items", json::array{json::object{{"name", "Item"}, {"price", 3.0}, {"quantity", 2}}}},
                                  {"createdByName", "Bench"}, {"createdAt", at}, {"completedAt", at}});
    json::object p = payment(org, at, 6.0, "cash", "completed");
    p["sourceType"] = "pos";
    p["sourceRef"] = "pos:" + id;
    p["sourceId"] = id;
    p["notes"] = "POS sale";
    payments.push_back(std::move(p));
  }
  for (std::int64_t i = 0; i < kOthers; ++i) {
    const std::string id = store::new_object_id(), at = spread(now, i, kOthers);
    till.push_back(json::object{{"_id", id}, {"orgId", org}, {"type", i % 5 ? "sale" : "withdrawal"},
                                {"amount", 12.5}, {"paymentMethod", "cash"}, {"cashierName", "Bench"},
                                {"createdAt", at}});
    json::object p = payment(org, at, i % 5 ? 12.5 : -12.5, "cash", "completed");
    p["sourceType"] = "cashier";
    p["sourceRef"] = "cashier:" + id;
    payments.push_back(std::move(p));
    json::object by_hand = payment(org, at, 40.0 + i % 7, kMethods[i % 4], kStates[i % 4]);
    by_hand["reference"] = "REF-" + std::to_string(i);
    s->manual_payments.push_back(by_hand);
    payments.push_back(std::move(by_hand));
    movements.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", org}, {"itemId", "item"},
                                     {"type", "OUT"}, {"quantity", 1}, {"reason", "POS sale"}, {"createdAt", at}});
  }
  const store::AppState& app = s->app();
  (void)store::write_docs(app, finance::kPosOrders, orders);
  (void)store::write_docs(app, finance::kCashierTransactions, till);
  (void)store::write_docs(app, finance::kPayments, payments);
  (void)store::write_docs(app, "stock_movements", movements);

  // The peer: a table a collection, the lists' members in columns.
  s->peer = std::make_unique<bench::SqliteDocs>(s->root.path() / "peer.sqlite");
  bench::SqliteDocs& db = *s->peer;
  for (const char* table : {"payments", "pos_orders", "cashier_transactions", "stock_movements"}) {
    db.exec(std::string("CREATE TABLE ") + table +
            " (id TEXT PRIMARY KEY, org TEXT NOT NULL, status TEXT, method TEXT, at INTEGER, amount REAL,"
            " doc TEXT NOT NULL)");
    db.exec(std::string("CREATE INDEX ") + table + "_at ON " + table + " (org, at)");
    db.exec(std::string("CREATE INDEX ") + table + "_status ON " + table + " (org, status, method, at, amount)");
  }
  auto fill = [&](const char* table, const json::array& docs) {
    db.begin();
    for (const auto& d : docs) {
      const json::value* amount = json::find(d, "amount");
      db.run(std::string("INSERT INTO ") + table + " VALUES (?, ?, ?, ?, ?, ?, ?)",
             {bench::SqliteDocs::text_of(d, "_id"), org, bench::SqliteDocs::text_of(d, "status"),
              bench::SqliteDocs::text_of(d, "method"),
              std::to_string(store::parse_iso_millis(std::string_view(*json::find_string(d, "createdAt"))).value_or(0)),
              amount ? json::to_text(*amount) : "0", json::to_text(d)});
    }
    db.commit();
  };
  fill("payments", payments);
  fill("pos_orders", orders);
  fill("cashier_transactions", till);
  fill("stock_movements", movements);
  db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  return *s;
}

bool call(const Books& s, const char* command, const json::value& args) {
  return bench::succeeded(bench::dispatch(s, command, args));
}

// The lists through their commands.
struct Listed {
  const char* label;
  const char* command;
  json::value args;
};
const Listed& listed(std::int64_t which) {
  static const Listed lists[] = {
      {"payments page 1", "finance_get_payments_page_cmd", json::value{{"paging", {{"page", 0}, {"pageSize", 25}}}}},
      {"payments page 2000", "finance_get_payments_page_cmd",
       json::value{{"paging", {{"page", 2000}, {"pageSize", 25}}}}},
      {"orders limit 50", "pos_get_orders_cmd", json::value{{"limit", 50}}},
      {"cashier limit 50", "finance_get_cashier_transactions_filtered_cmd", json::value{{"filters", {{"limit", 50}}}}},
      {"movements limit 50", "inventory_get_stock_movements_cmd", json::value{{"filters", {{"limit", 50}}}}},
  };
  return lists[which];
}
constexpr std::int64_t kLists = 5;

void BM_List(benchmark::State& state) {
  Books& s = books();
  const Listed& l = listed(state.range(0));
  state.SetLabel(l.label);
  for (auto _ : state)
    if (!call(s, l.command, l.args)) {
      state.SkipWithError("the list failed");
      break;
    }
}
BENCHMARK(BM_List)->DenseRange(0, kLists - 1)->Unit(benchmark::kMillisecond);

// The peer's rows of one page, as the reply carries them.
std::string page_text(bench::SqliteDocs& db, const std::string& sql, std::initializer_list<std::string> values) {
  std::string out = "[";
  db.rows(sql, values, [&](sqlite3_stmt* st) {
    if (out.size() > 1) out += ',';
    out.append(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
  });
  return out + "]";
}

double numbers(bench::SqliteDocs& db, const std::string& sql, std::initializer_list<std::string> values) {
  double sum = 0;
  db.rows(sql, values, [&](sqlite3_stmt* st) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) sum += sqlite3_column_double(st, c);
  });
  return sum;
}

// The payments tab: figures, slices, trend, the count and one page.
std::size_t sqlite_payments(bench::SqliteDocs& db, const std::string& org, std::int64_t page) {
  const std::int64_t now = store::now_millis();
  const std::string month = std::to_string(store::local_month_start(now));
  double sum = numbers(db,
                       "SELECT total(CASE WHEN status='completed' THEN amount END),"
                       " total(CASE WHEN status='completed' AND at >= ?2 THEN amount END),"
                       " total(CASE WHEN status='pending' THEN amount END), total(status='pending'),"
                       " total(status='failed'), count(*) FROM payments WHERE org=?1",
                       {org, month});
  sum += numbers(db, "SELECT total(amount) FROM payments WHERE org=?1 AND status='completed' GROUP BY method", {org});
  sum += numbers(db,
                 "SELECT total(amount) FROM payments WHERE org=?1 AND status='completed' AND at >= ?2"
                 " GROUP BY strftime('%Y-%m', at / 1000, 'unixepoch')",
                 {org, std::to_string(now - 190LL * 86'400'000)});
  const std::string rows = page_text(db, "SELECT doc FROM payments WHERE org=?1 ORDER BY at DESC LIMIT 25 OFFSET ?2",
                                     {org, std::to_string(page * 25)});
  return rows.size() + static_cast<std::size_t>(sum > 0);
}

std::size_t sqlite_first(bench::SqliteDocs& db, const char* table, const std::string& org, int limit) {
  return page_text(db, std::string("SELECT doc FROM ") + table + " WHERE org=?1 ORDER BY at DESC LIMIT ?2",
                   {org, std::to_string(limit)})
      .size();
}

void BM_Sqlite(benchmark::State& state) {
  Books& s = books();
  bench::SqliteDocs& db = *s.peer;
  state.SetLabel(listed(state.range(0)).label);
  for (auto _ : state) {
    std::size_t got = 0;
    switch (state.range(0)) {
      case 0: got = sqlite_payments(db, s.org, 0); break;
      case 1: got = sqlite_payments(db, s.org, 2000); break;
      case 2: got = sqlite_first(db, "pos_orders", s.org, 50); break;
      case 3: got = sqlite_first(db, "cashier_transactions", s.org, 50); break;
      case 4: got = sqlite_first(db, "stock_movements", s.org, 50); break;
    }
    if (got < 3) {
      state.SkipWithError("the peer's list failed");
      break;
    }
  }
}
BENCHMARK(BM_Sqlite)->DenseRange(0, kLists - 1)->Unit(benchmark::kMillisecond);

// What the payments list did before every page: the organisation's orders
// and till entries copied and a mirror judged for each.
void BM_OldCatchUpScan(benchmark::State& state) {
  Books& s = books();
  const store::AppState& app = s.app();
  for (auto _ : state) {
    auto payments = store::read_docs_shared(app, finance::kPayments);
    const store::SharedDocs stored{app, finance::kPayments, **payments};
    std::size_t judged = 0;
    for (auto [collection, build] : {std::pair{finance::kPosOrders, &finance::pos_order_payment},
                                     std::pair{finance::kCashierTransactions, &finance::cashier_transaction_payment}}) {
      auto records = store::list_org_docs(app, collection, s.org);
      for (const auto& r : *records) judged += build(s.org, r.get_object(), stored).ok();
    }
    benchmark::DoNotOptimize(judged);
  }
}
BENCHMARK(BM_OldCatchUpScan)->Unit(benchmark::kMillisecond);

// What the till's history did before: every order sorted to keep 50.
void BM_OldWholeSort(benchmark::State& state) {
  Books& s = books();
  for (auto _ : state) {
    auto orders = store::view_org_docs(s.app(), finance::kPosOrders, s.org);
    orders->sort("createdAt", store::KeyKind::Text, store::Direction::Descending);
    benchmark::DoNotOptimize(orders->places().size());
    orders->keep_first(50);
    benchmark::DoNotOptimize(orders->text());
  }
}
BENCHMARK(BM_OldWholeSort)->Unit(benchmark::kMillisecond);

// The first Payments list after a restore left every sale and till entry
// without its payment: the catch-up mirrors 110,000 of them in one write.
void BM_CatchUpAfterRestore(benchmark::State& state) {
  Books& s = books();
  const json::value args{{"paging", {{"page", 0}, {"pageSize", 25}}}};
  for (auto _ : state) {
    state.PauseTiming();
    (void)store::write_docs(s.app(), finance::kPayments, s.manual_payments);
    state.ResumeTiming();
    if (!call(s, "finance_get_payments_page_cmd", args)) {
      state.SkipWithError("the list failed");
      break;
    }
  }
}
BENCHMARK(BM_CatchUpAfterRestore)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first Payments page after a start, or after the till entries were
// replaced whole, with every mirror in place: the catch-up looks at every
// order and till entry once.
void BM_CatchUpOverEveryRecord(benchmark::State& state) {
  Books& s = books();
  const json::value args{{"paging", {{"page", 0}, {"pageSize", 25}}}};
  for (auto _ : state) {
    state.PauseTiming();
    auto till = store::read_docs(s.app(), finance::kCashierTransactions);
    (void)store::write_docs(s.app(), finance::kCashierTransactions, *till);
    state.ResumeTiming();
    if (!call(s, "finance_get_payments_page_cmd", args)) {
      state.SkipWithError("the list failed");
      break;
    }
  }
}
BENCHMARK(BM_CatchUpOverEveryRecord)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
  std::printf("\nat %lld orders, %lld payments\n", static_cast<long long>(kOrders),
              static_cast<long long>(kOrders + 2 * kOthers));
  std::printf("%-20s %12s %12s %12s\n", "list", "command", "sqlite", "cmd/sqlite");
  for (std::int64_t i = 0; i < kLists; ++i) {
    const double mine = reporter.median("BM_List/" + std::to_string(i));
    const double peer = reporter.median("BM_Sqlite/" + std::to_string(i));
    std::printf("%-20s %9.3f ms %9.3f ms %11.2fx\n", listed(i).label, mine, peer, ratio(mine, peer));
  }
  const double page = reporter.median("BM_List/0"), orders = reporter.median("BM_List/2");
  const double scan = reporter.median("BM_OldCatchUpScan"), sorted = reporter.median("BM_OldWholeSort");
  std::printf("\nbefore: the catch-up scan every payments page paid %.3f ms (old page = about %.2fx today's)\n", scan,
              ratio(page + scan, page));
  std::printf("before: orders limit 50 through a whole sort %.3f ms (%.2fx today's)\n", sorted, ratio(sorted, orders));
  std::printf("the first payments page after a restore left 110,000 mirrors missing: %.1f ms\n",
              reporter.median("BM_CatchUpAfterRestore"));
  std::printf("the first payments page after a start (every record looked at once, all mirrored): %.1f ms\n",
              reporter.median("BM_CatchUpOverEveryRecord"));
  benchmark::Shutdown();
  return 0;
}
