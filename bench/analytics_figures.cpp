// The dashboard's calls (the overview twice, the finance, people and
// stock-and-register figures and the finance summary) and the reports
// page's call over 10,000 and 100,000 point-of-sale orders, with a tenth as
// many invoices, expenses, payments and items, beside the peer: SQLite (WAL,
// synchronous=FULL) holding the same rows, each with its status, amount,
// date, quantities and payment method in columns of their own and the
// document as JSON text, the orders' lines in a table of their own, an
// index by organisation, status, date and amount on each, computing the
// same aggregates with one query a figure group.
// Prints each time, the ratio to the peer and how it grows with the orders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <filesystem>

#include "analytics/figures.hpp"
#include "commands.hpp"
#include "medians.hpp"
#include "sqlite_docs.hpp"
#include "store/file.hpp"
#include "store/time.hpp"
#include "support/owner_root.hpp"

namespace {

using namespace vk;

using SizedRoot = vk::testing::OwnerRoot;

using Collections = std::map<std::string, json::array>;

// Builds the documents of one organisation as an array per collection. The mix of states, methods
// and quantities comes from remainders of the row number, so the counts behind the figures depend
// on the size alone; the ids are made anew and the dates follow the clock on each call.
Collections books(const std::string& org, std::int64_t orders) {
  const std::int64_t now = store::now_millis();
  const std::int64_t span = 400LL * 86'400'000;  // dates spread over the last 400 days
  // Row i of n gets an evenly spaced date, oldest first. With 10,000 orders the step is 3,456,000
  // ms, about 58 minutes or 25 orders a day. Since i stays below n, no date reaches now, and the
  // span beyond a year leaves some rows outside the twelve-month report. Multiplying before
  // dividing keeps the spacing exact and still fits 64 bits at 100,000 orders.
  auto at = [&](std::int64_t i, std::int64_t n) { return store::iso_from_millis(now - span + span * i / n); };
  const char* methods[] = {"cash", "card", "ecocash", "transfer"};
  json::array history, invoices, expenses, payments, items;
  for (std::int64_t i = 0; i < orders; ++i) {
    // Two lines an order, worth 2 x 2.5 + 1 x 1.0 = 6.0, which is the total written below; change
    // the prices and the total together. As 7 and 500 share no factor, the second line also runs
    // through all 500 names, in another order than the first.
    json::array lines{json::object{{"name", "Item " + std::to_string(i % 500)}, {"price", 2.5}, {"quantity", 2}},
                      json::object{{"name", "Item " + std::to_string((i * 7) % 500)}, {"price", 1.0}, {"quantity", 1}}};
    // One order in ten is pending. Those are multiples of 10, so they fall on cash or ecocash: of
    // 10,000 orders, 2,000 each of cash and ecocash are completed, against 2,500 each of card and
    // transfer.
    history.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", org}, {"status", i % 10 ? "completed" : "pending"},
                                   {"items", std::move(lines)}, {"total", 6.0}, {"paymentMethod", methods[i % 4]},
                                   {"createdAt", at(i, orders)}, {"completedAt", at(i, orders)}});
  }
  // The smaller collections use their own count in the date formula, so a tenth as many rows still
  // cover the whole 400 days instead of bunching at the start.
  const std::int64_t tenth = orders / 10;
  const char* invoice_states[] = {"paid", "sent", "overdue", "draft"};
  const char* expense_states[] = {"approved", "pending", "rejected"};
  for (std::int64_t i = 0; i < tenth; ++i) {
    // The four states come round equally: at 10,000 orders there are 1,000 invoices, 250 of them
    // paid, which makes 30,000 of paid revenue.
    invoices.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", org}, {"status", invoice_states[i % 4]},
                                    {"total", 120.0}, {"createdAt", at(i, tenth)}});
    // The amount is text here, unlike the numeric totals of the other collections, so both sides
    // have to turn a string into a number. The date is under "date", not "createdAt", which is why
    // the peer's millis() looks for both.
    expenses.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", org}, {"status", expense_states[i % 3]},
                                    {"amount", "45.50"}, {"category", i % 5 ? "Travel" : "Marketing"}, {"date", at(i, tenth)}});
    payments.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", org}, {"amount", 120.0}, {"status", "completed"}});
    // Quantities run from 0 to 39 against a reorder level of 10, so 11 items in 40 are at or below
    // it and one in 40 is at zero: 275 and 25 of 1,000.
    items.push_back(json::object{{"_id", store::new_object_id()}, {"orgId", org}, {"name", "Item " + std::to_string(i)},
                                 {"quantity", i % 40}, {"reorderLevel", 10}});
  }
  return {{"pos_orders", std::move(history)}, {"invoices", std::move(invoices)}, {"expenses", std::move(expenses)},
          {"payments", std::move(payments)}, {"inventory_items", std::move(items)}};
}

// Gives the data root for a size, seeded at the first request and shared by the benchmarks that
// ask for the same size later. They call it before their timing loop, so the seeding is not part
// of a measured time.
SizedRoot& root_of(std::int64_t orders) {
  static std::map<std::int64_t, std::unique_ptr<SizedRoot>> roots;
  // A reference into a std::map stays valid when other sizes are added, so the roots handed out
  // earlier are not disturbed.
  auto& slot = roots[orders];
  if (!slot) {
    slot = std::make_unique<SizedRoot>();
    slot->sign_up("bench@figures.test", "Bench Figures");
    for (const auto& [collection, docs] : books(slot->org, orders))
      (void)store::write_docs(slot->app(), collection, docs);
  }
  return *slot;
}

// Runs one command through the dispatcher and reduces its reply to whether it succeeded; the
// figures in the reply are not compared with the peer's.
bool call(const SizedRoot& s, const char* command, const json::value& args) {
  return bench::succeeded(bench::dispatch(s, command, args));
}

// One iteration is a whole dashboard load, so the time reported is for the six calls together.
void BM_DashboardCalls(benchmark::State& state) {
  SizedRoot& s = root_of(state.range(0));
  const json::value no_org{{"input", nullptr}};
  const json::value summary{{"input", json::object{}}};
  for (auto _ : state) {
    // The overview comes first and again last, as two separate calls. The && chain stops at the
    // first failure, and the run is then marked as an error, so a shortened load is not reported
    // as a time.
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
// The sizes become part of the run's name, as in "BM_DashboardCalls/10000", and main looks the
// medians up by that name. Change the sizes here, on the peer's benchmark and in main's loop
// together.
BENCHMARK(BM_DashboardCalls)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Each of the dashboard's calls on its own, at 100,000 orders.
constexpr const char* kDashboardCalls[] = {
    "analytics_get_overview_analytics_cmd", "analytics_get_finance_analytics_cmd", "analytics_get_hr_analytics_cmd",
    "analytics_get_inventory_and_pos_analytics_cmd", "finance_get_financial_summary_cmd"};

// The first argument is an index into kDashboardCalls and the second the number of orders. The
// label shows the command's name beside the bare index.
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
// The index list has to match the array above: a command added there is not measured until its
// index is added here, and an index past the end would read outside the array.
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

// The peer's rows: every collection a table of (id, org, status, amount,
// at, qty, reorder, method, doc), indexed by (org, status, at, amount),
// the orders' lines a table of their own, plus the people
// collections the people figures count (empty here, as in the store).
class SqliteFigures {
 public:
  // Creates the tables and fills them in one go. The statements have no IF NOT EXISTS, so the path
  // must name a database without these tables.
  SqliteFigures(const std::filesystem::path& path, const Collections& seeded) : db_(path) {
    for (const char* table : {"pos_orders", "invoices", "expenses", "payments", "inventory_items",
                              "cashier_transactions", "payroll_records", "users", "tasks", "leave_requests"}) {
      db_.exec(std::string("CREATE TABLE ") + table +
               " (id TEXT PRIMARY KEY, org TEXT NOT NULL, status TEXT, amount REAL, at INTEGER, qty INTEGER,"
               " reorder INTEGER, method TEXT, doc TEXT NOT NULL)");
      // Equality columns come first, then the date range, then the amount. A sum by organisation,
      // status and date can then be answered from the index alone, without reading the rows that
      // carry the JSON text.
      db_.exec(std::string("CREATE INDEX ") + table + "_org ON " + table + " (org, status, at, amount)");
      auto it = seeded.find(table);
      // A table with no seeded rows stays, empty but indexed, so the queries on it still run.
      if (it == seeded.end()) continue;
      // One transaction a table: with synchronous=FULL, committing each row by itself would cost a
      // disk sync for every insert.
      db_.begin();
      // Values are passed as strings, and the column types turn numeric text into numbers, so
      // "45.50" is stored as 45.5. Orders and invoices give their "total" as the amount, expenses
      // and payments their "amount"; stock items have neither.
      for (const auto& d : it->second)
        db_.run(std::string("INSERT INTO ") + table + " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {text(d, "_id"), text(d, "orgId"), text(d, "status"), number(d, d.as_object().contains("total") ? "total" : "amount"),
                 millis(d), number(d, "quantity"), number(d, "reorderLevel"), text(d, "paymentMethod"),
                 json::to_text(d)});
      db_.commit();
    }
    // The orders' lines, a row each, as a relational design keeps them.
    db_.exec("CREATE TABLE pos_order_lines (order_id TEXT NOT NULL, org TEXT NOT NULL, status TEXT, at INTEGER,"
             " name TEXT, quantity REAL, price REAL)");
    db_.exec("CREATE INDEX pos_order_lines_org ON pos_order_lines (org, status, at)");
    db_.begin();
    // Each line repeats its order's status and date, so the best-seller query can filter without a
    // join. Two lines an order make 200,000 rows at 100,000 orders.
    for (const auto& o : seeded.at("pos_orders"))
      for (const auto& line : o.at("items").as_array())
        db_.run("INSERT INTO pos_order_lines VALUES (?, ?, ?, ?, ?, ?, ?)",
                {text(o, "_id"), text(o, "orgId"), text(o, "status"), millis(o), text(line, "name"),
                 number(line, "quantity"), number(line, "price")});
    db_.commit();
    // Moves the seed's pages from the write-ahead log into the database file and empties the log,
    // so the timed queries don't have to look through the inserts' log.
    db_.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }

  // The dashboard's six calls: the overview twice, the finance, people and
  // stock-and-register figures and the month's finance summary.
  double dashboard(const std::string& org, std::int64_t now) {
    // The windows start at the beginning of the month and of the day and end at now. BETWEEN
    // includes both ends.
    const auto month = analytics::this_month_span(now), today = analytics::today_span(now);
    const std::string m0 = std::to_string(month.first), t0 = std::to_string(today.first), end = std::to_string(now);
    // Computed twice on purpose, since the commands' side also makes the overview call twice.
    double sum = overview(org, m0, end) + overview(org, m0, end);
    // finance
    sum += numbers("SELECT total(CASE WHEN status='paid' THEN amount END), total(status='paid'),"
                   " total(CASE WHEN status IN ('sent','overdue') THEN amount END), total(status='overdue')"
                   " FROM invoices WHERE org=?1", {org});
    sum += numbers("SELECT total(amount) FROM pos_orders WHERE org=?1 AND status='completed'", {org});
    sum += numbers("SELECT total(CASE WHEN status='approved' THEN amount END), total(status='pending')"
                   " FROM expenses WHERE org=?1", {org});
    // people
    sum += numbers("SELECT count(*) FROM users WHERE org=?1", {org});
    sum += numbers("SELECT total(doc LIKE '%interview%'), total(doc LIKE '%training%') FROM tasks WHERE org=?1", {org});
    sum += numbers("SELECT total(status='Approved') FROM leave_requests WHERE org=?1", {org});
    // stock and register
    sum += stock(org);
    // total() over a comparison counts the rows where it holds, and a CASE without ELSE gives
    // NULL, which total() skips. One pass therefore yields count and revenue for all time, today
    // (?2) and the month (?3), both ending at ?4. With no matching row total() gives 0.0, where
    // sum() would give NULL.
    sum += numbers("SELECT total(status='completed'), total(CASE WHEN status='completed' THEN amount END),"
                   " total(status='completed' AND at BETWEEN ?2 AND ?4),"
                   " total(CASE WHEN status='completed' AND at BETWEEN ?2 AND ?4 THEN amount END),"
                   " total(status='completed' AND at BETWEEN ?3 AND ?4),"
                   " total(CASE WHEN status='completed' AND at BETWEEN ?3 AND ?4 THEN amount END)"
                   " FROM pos_orders WHERE org=?1", {org, t0, m0, end});
    // the month's finance summary
    sum += numbers("SELECT total(CASE WHEN status='paid' AND at BETWEEN ?2 AND ?3 THEN amount END),"
                   " total(CASE WHEN status IN ('sent','overdue') THEN amount END), total(status='overdue')"
                   " FROM invoices WHERE org=?1", {org, m0, end});
    sum += numbers("SELECT count(*), total(amount) FROM pos_orders WHERE org=?1 AND status='completed'"
                   " AND at BETWEEN ?2 AND ?3", {org, m0, end});
    sum += numbers("SELECT total(amount) FROM cashier_transactions WHERE org=?1 AND at BETWEEN ?2 AND ?3", {org, m0, end});
    // The first figure takes approved and pending expenses of this month; the other two look at
    // the whole history, so the date test sits inside the CASE and not in the WHERE clause.
    sum += numbers("SELECT total(CASE WHEN status IN ('approved','pending') AND at BETWEEN ?2 AND ?3 THEN amount END),"
                   " total(CASE WHEN status='approved' THEN amount END), total(status='pending')"
                   " FROM expenses WHERE org=?1", {org, m0, end});
    sum += numbers("SELECT total(amount) FROM payroll_records WHERE org=?1", {org});
    return sum;
  }

  // The reports page over its last twelve months: the summary, the payment
  // mix, the eight best-selling products and the month-by-month trend.
  double reports(const std::string& org, std::int64_t now, std::int64_t from) {
    const std::string a = std::to_string(from), b = std::to_string(now);
    // The shared tail of three queries: the summary, the payment mix and the orders' trend. They
    // append GROUP BY to it, so it has to end with the WHERE conditions.
    const char* completed = " FROM pos_orders WHERE org=?1 AND status='completed' AND at BETWEEN ?2 AND ?3";
    double sum = numbers(std::string("SELECT count(*), total(amount)") + completed, {org, a, b});
    sum += numbers("SELECT total(amount) FROM invoices WHERE org=?1 AND status='paid' AND at BETWEEN ?2 AND ?3", {org, a, b});
    sum += numbers("SELECT total(amount) FROM expenses WHERE org=?1 AND status IN ('approved','pending')"
                   " AND at BETWEEN ?2 AND ?3", {org, a, b});
    sum += stock(org);
    // ORDER BY 2 sorts on the second result column, the amount. The order makes no difference to
    // the sum returned, but the sort is work the page's figures need, so it is timed too.
    sum += numbers(std::string("SELECT count(*), total(amount)") + completed + " GROUP BY method ORDER BY 2 DESC",
                   {org, a, b});
    // LIMIT applies after grouping and sorting, so the revenue of all 500 names is worked out
    // before eight are kept.
    sum += numbers("SELECT total(quantity), total(price * quantity) AS revenue FROM pos_order_lines"
                   " WHERE org=?1 AND status='completed' AND at BETWEEN ?2 AND ?3"
                   " GROUP BY name ORDER BY revenue DESC LIMIT 8", {org, a, b});
    // The dates are in milliseconds and strftime wants seconds, hence the division. The result is
    // the year and month in UTC, used as the grouping key.
    const char* month = "strftime('%Y-%m', at / 1000, 'unixepoch')";
    // Each trend query returns one row a month that has data, up to thirteen, because the start is
    // the first day of a month about a year back.
    sum += numbers(std::string("SELECT total(amount)") + completed + " GROUP BY " + month, {org, a, b});
    sum += numbers(std::string("SELECT total(amount) FROM invoices WHERE org=?1 AND status='paid'"
                               " AND at BETWEEN ?2 AND ?3 GROUP BY ") + month, {org, a, b});
    sum += numbers(std::string("SELECT total(amount) FROM expenses WHERE org=?1 AND status IN ('approved','pending')"
                               " AND at BETWEEN ?2 AND ?3 GROUP BY ") + month, {org, a, b});
    return sum;
  }

 private:
  double overview(const std::string& org, const std::string& m0, const std::string& end) {
    double sum = numbers("SELECT total(amount) FROM invoices WHERE org=?1 AND status='paid'", {org});
    sum += numbers("SELECT total(amount) FROM expenses WHERE org=?1 AND status='approved'", {org});
    sum += numbers("SELECT total(amount) FROM payments WHERE org=?1", {org});
    // The third figure counts this month's orders whatever their status, while both revenue
    // figures take completed orders alone.
    sum += numbers("SELECT count(*), total(CASE WHEN status='completed' THEN amount END), total(at BETWEEN ?2 AND ?3),"
                   " total(CASE WHEN status='completed' AND at BETWEEN ?2 AND ?3 THEN amount END)"
                   " FROM pos_orders WHERE org=?1", {org, m0, end});
    return sum + stock(org);
  }
  // An item at zero is counted both as low and as out of stock when its reorder level is zero or
  // more.
  double stock(const std::string& org) {
    return numbers("SELECT count(*), total(qty <= reorder), total(qty <= 0) FROM inventory_items WHERE org=?1", {org});
  }
  // The sum of every number of every row the query gives.
  double numbers(const std::string& sql, std::initializer_list<std::string> values) {
    double sum = 0;
    db_.rows(sql, values, [&](sqlite3_stmt* st) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) sum += sqlite3_column_double(st, c);
    });
    return sum;
  }
  static std::string text(const json::value& d, const char* key) { return bench::SqliteDocs::text_of(d, key); }
  // A missing key gives an empty string, a string passes through unchanged ("45.50") and anything
  // else becomes its JSON text, so a quantity of 2 is "2".
  static std::string number(const json::value& d, const char* key) {
    const json::value* v = json::find(d, key);
    if (!v) return {};
    if (v->is_string()) return std::string(v->as_string());
    return json::to_text(*v);
  }
  // Takes the first of the two keys that holds a readable date, so expenses fall through to
  // "date". Payments and stock items have neither and get an empty string.
  static std::string millis(const json::value& d) {
    for (const char* key : {"createdAt", "date"})
      if (const auto* s = json::find_string(d, key))
        if (auto t = store::parse_iso_millis(std::string_view(*s))) return std::to_string(*t);
    return {};
  }

  bench::SqliteDocs db_;
};

// The peer over the same rows as the data root of this size, made once.
SqliteFigures& peer_of(std::int64_t orders) {
  static std::map<std::int64_t, std::unique_ptr<SqliteFigures>> peers;
  auto& slot = peers[orders];
  if (!slot) {
    // The rows are read back from the store instead of calling books() again, which would make new
    // ids and later dates; both sides then hold the same documents.
    SizedRoot& s = root_of(orders);
    Collections rows;
    for (const char* c : {"pos_orders", "invoices", "expenses", "payments", "inventory_items"})
      rows[c] = **store::read_docs_shared(s.app(), c);
    slot = std::make_unique<SqliteFigures>(s.root.path() / "peer.sqlite", rows);
  }
  return *slot;
}

void BM_SqliteDashboard(benchmark::State& state) {
  SqliteFigures& peer = peer_of(state.range(0));
  const std::string org = root_of(state.range(0)).org;
  // Now is read afresh in each iteration, and DoNotOptimize keeps the compiler from dropping a
  // result nobody uses.
  for (auto _ : state) benchmark::DoNotOptimize(peer.dashboard(org, store::now_millis()));
}
BENCHMARK(BM_SqliteDashboard)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_SqliteReports12Months(benchmark::State& state) {
  SqliteFigures& peer = peer_of(state.range(0));
  const std::string org = root_of(state.range(0)).org;
  // This reading serves to fix the start of the window once, outside the timing; each iteration
  // takes its own end.
  const std::int64_t now = store::now_millis();
  // The first of the month twelve months back, where the page's twelve months start.
  const std::int64_t from = analytics::this_month_span(now - 365LL * 86'400'000).first;
  for (auto _ : state) benchmark::DoNotOptimize(peer.reports(org, store::now_millis(), from));
}
BENCHMARK(BM_SqliteReports12Months)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Receives the results as they come in and keeps the medians that the table below asks for by
  // name.
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-12s %10s %14s %14s %12s %14s\n", "", "orders", "commands", "sqlite", "cmd/sqlite",
              "x at 10,000");
  // A missing or zero time on either side gives 0.0 instead of a division by zero.
  auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
  // Pairs each command benchmark with its peer. The single-call runs have no peer and so no row
  // here.
  for (const auto& [label, mine, peer] : {std::tuple{"dashboard", "BM_DashboardCalls", "BM_SqliteDashboard"},
                                          std::tuple{"reports 12m", "BM_ReportsPage12Months", "BM_SqliteReports12Months"}}) {
    // The base of the growth column: if the 10,000 run takes 4 ms and the 100,000 run 40 ms, their
    // rows show 1.00x and 10.00x, the latter being growth in step with the orders.
    const double first = reporter.median(std::string(mine) + "/10000");
    for (std::int64_t n : {10'000, 100'000}) {
      const double ms = reporter.median(std::string(mine) + "/" + std::to_string(n));
      const double peer_ms = reporter.median(std::string(peer) + "/" + std::to_string(n));
      // Leaves out a row when neither side has a time, as when a filter on the command line picked
      // other benchmarks.
      if (ms <= 0 && peer_ms <= 0) continue;
      std::printf("%-12s %10lld %11.2f ms %11.2f ms %11.2fx %13.2fx\n", label, static_cast<long long>(n), ms, peer_ms,
                  ratio(ms, peer_ms), ratio(ms, first));
    }
  }
  benchmark::Shutdown();
  return 0;
}
