// Four of the books' everyday writes through the real commands, each with
// 100, 10,000 and 100,000 earlier records of its kind in the data root, as
// real books hold them:
// - an invoice with its payment: `finance_create_invoice_cmd` (sent, so
//   posted) then `finance_create_payment_cmd` settling it, beside earlier
//   paid invoices, their payments and both postings of each;
// - a payroll record with its postings: `payroll_create_record_cmd` (the
//   record, its expense and its accrual), beside earlier records, expenses
//   and accruals;
// - a cashier transaction: `finance_create_cashier_transaction_cmd` (the
//   transaction, its posting and its payment), beside earlier ones;
// - a stock movement: `inventory_create_stock_movement_cmd` (the movement
//   and the item's new quantity), beside earlier movements and a tenth as
//   many items.
// Beside each, the peer: SQLite in WAL mode with synchronous=FULL holding
// the same documents, doing the same inserts and updates in the same number
// of transactions (one a command). Prints, from the medians, each time, the
// ratio to the peer and the growth from 100 records to each size.
//
// The data roots of one write are kept while its runs go on and dropped
// when the next write's runs start, so run without random interleaving.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "commands.hpp"
#include "medians.hpp"
#include "sqlite_docs.hpp"
#include "store/file.hpp"
#include "store/time.hpp"
#include "support/owner_root.hpp"

namespace {

using namespace vk;
using vk::bench::SqliteDocs;

// The collections of a seeded data root, and the one item a movement moves.
struct Books {
  // Keyed by collection name. The same map fills the data root's files and the peer's tables, so
  // both sides start from documents of one shape.
  std::map<std::string, json::array> collections;
  // Filled in by stock_books alone; the other three builders leave it empty, and their writes take
  // no notice of their Books argument.
  std::string item;
};

// One minute per index from a fixed moment, so records built in index order are also in date
// order. Index 100,000 lands about 69 days after index 0.
std::string at_of(std::int64_t i) { return store::iso_from_millis(1'700'000'000'000 + i * 60'000); }

// A posted journal entry of two lines, the same amount debited to one account and credited to the
// other, so it balances whatever amount is given. The type doubles as memo and sourceType, while
// source_id and ref tie the entry to the record it was posted for.
json::object entry(const std::string& org, const std::string& at, const char* type, const std::string& source_id,
                   const std::string& ref, const char* debit, const char* credit, double amount) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"date", at}, {"memo", type}, {"sourceType", type},
          {"sourceId", source_id}, {"sourceRef", ref}, {"status", "posted"},
          {"lines", json::array{json::object{{"accountCode", debit}, {"debit", amount}, {"credit", 0.0}},
                                json::object{{"accountCode", credit}, {"debit", 0.0}, {"credit", amount}}}},
          {"postedAt", at}, {"createdAt", at}};
}

// The index gives the invoice number and picks one of 500 customers, so 100,000 invoices come to
// 200 a customer. The total stays at 120, the amount payment_doc pays, so that one payment settles
// one invoice.
json::object invoice_doc(const std::string& org, const std::string& at, std::int64_t i, const char* status) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"invoiceId", "INV-" + std::to_string(i)},
          {"customerName", "Customer " + std::to_string(i % 500)},
          {"items", json::array{json::object{{"description", "Service"}, {"quantity", 1}, {"unitPrice", 120.0}}}},
          {"total", 120.0}, {"status", status}, {"dueDate", at}, {"createdAt", at}};
}

json::object payment_doc(const std::string& org, const std::string& at, const std::string& invoice) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"invoiceId", invoice}, {"amount", 120.0},
          {"method", "bank_transfer"}, {"status", "completed"}, {"createdAt", at}};
}

// The figures agree with each other: 900 gross less 63, 40.5 and 1.89 leaves the net of 794.61.
// They are constants, so the peer, which builds its record here too, does no payroll arithmetic.
json::object payroll_doc(const std::string& org, const std::string& at, std::int64_t i) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"recordId", store::new_object_id()},
          {"employeeName", "Employee " + std::to_string(i % 200)}, {"gross", 900.0}, {"paye", 63.0},
          {"nssa", 40.5}, {"aidsLevy", 1.89}, {"net", 794.61}, {"payPeriod", "2025-" + std::to_string(i % 12 + 10)},
          {"createdAt", at}, {"updatedAt", at}};
}

// The expense is for the gross of payroll_doc, 900, and points back to its record through both
// sourceId and sourceRef.
json::object payroll_expense(const std::string& org, const std::string& at, const std::string& record) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"category", "Payroll"}, {"amount", 900.0},
          {"status", "approved"}, {"description", "Payroll"}, {"sourceType", "payroll"}, {"sourceId", record},
          {"sourceRef", "payroll:" + record}, {"date", at}, {"createdAt", at}};
}

json::object cashier_doc(const std::string& org, const std::string& at) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"type", "sale"}, {"amount", 40.0},
          {"description", "Books"}, {"cashierId", "bench"}, {"cashierName", "Bench"}, {"createdAt", at}};
}

// Carries the amount of cashier_doc, 40, and names its transaction in both sourceId and sourceRef.
json::object cashier_payment(const std::string& org, const std::string& at, const std::string& tx) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"amount", 40.0}, {"method", "cash"},
          {"status", "completed"}, {"sourceType", "cashier"}, {"sourceRef", "cashier:" + tx}, {"sourceId", tx},
          {"receivedBy", "Bench"}, {"createdAt", at}};
}

// The quantity is large because each measured movement takes one away: a run can repeat the write
// many times without the item running out.
json::object item_doc(const std::string& org, std::int64_t i) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"sku", "SKU-" + std::to_string(i)},
          {"name", "Item " + std::to_string(i)}, {"quantity", 1'000'000'000}, {"price", 2.5}};
}

// The item must already hold _id, name and sku, since at() throws on a missing member. The
// previous and new quantities are fixed filler, not worked out from the item.
json::object movement_doc(const std::string& org, const std::string& at, const json::value& item) {
  return {{"_id", store::new_object_id()}, {"orgId", org}, {"itemId", item.at("_id")}, {"itemName", item.at("name")},
          {"itemSku", item.at("sku")}, {"type", "OUT"}, {"quantity", 1}, {"previousQuantity", 5},
          {"newQuantity", 4}, {"reason", "Bench"}, {"createdBy", "bench"}, {"createdAt", at}};
}

// Gives n invoices, n payments and 2n journal entries, so 100 records of this kind mean 400
// documents.
Books invoice_books(std::int64_t n, const std::string& org) {
  Books b;
  // These references stay good while further collections are added, because inserting into a
  // std::map does not move its existing elements.
  auto &invoices = b.collections["invoices"], &payments = b.collections["payments"],
       &journal = b.collections["journal_entries"];
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string at = at_of(i);
    invoices.push_back(invoice_doc(org, at, i, "paid"));
    // The builder makes the id itself, so it is read back from the stored document. The payment
    // and the posting must carry this very id to belong to the invoice.
    const std::string id(invoices.back().at("_id").as_string());
    payments.push_back(payment_doc(org, at, id));
    const std::string pid(payments.back().at("_id").as_string());
    journal.push_back(entry(org, at, "invoice", id, "invoice:" + id, "1100", "4000", 120));
    journal.push_back(entry(org, at, "payment", pid, "payment:" + pid, "1010", "1100", 120));
  }
  return b;
}

// Each record brings one expense and one accrual entry, 3n documents in all, all three dated
// alike.
Books payroll_books(std::int64_t n, const std::string& org) {
  Books b;
  auto &records = b.collections["payroll_records"], &expenses = b.collections["expenses"],
       &journal = b.collections["journal_entries"];
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string at = at_of(i);
    records.push_back(payroll_doc(org, at, i));
    const std::string id(records.back().at("_id").as_string());
    expenses.push_back(payroll_expense(org, at, id));
    journal.push_back(entry(org, at, "payroll", id, "payroll:accrual:" + id, "5100", "2100", 900));
  }
  return b;
}

// Each transaction brings one payment and one posting for the same 40, linked by the transaction's
// id.
Books cashier_books(std::int64_t n, const std::string& org) {
  Books b;
  auto &txs = b.collections["cashier_transactions"], &payments = b.collections["payments"],
       &journal = b.collections["journal_entries"];
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string at = at_of(i);
    txs.push_back(cashier_doc(org, at));
    const std::string id(txs.back().at("_id").as_string());
    payments.push_back(cashier_payment(org, at, id));
    journal.push_back(entry(org, at, "cashier", id, "cashier:sale:" + id, "1000", "4100", 40));
  }
  return b;
}

Books stock_books(std::int64_t n, const std::string& org) {
  Books b;
  auto &items = b.collections["inventory_items"], &movements = b.collections["stock_movements"];
  // A tenth as many items as movements, but at least ten: 100 movements share 10 items, 10,000
  // share 1,000 and 100,000 share 10,000.
  const std::int64_t item_count = n / 10 > 10 ? n / 10 : 10;
  // The items have to be complete before the loop below, which picks them by index. Movement 25
  // among 10 items belongs to item 5.
  for (std::int64_t i = 0; i < item_count; ++i) items.push_back(item_doc(org, i));
  for (std::int64_t i = 0; i < n; ++i)
    movements.push_back(movement_doc(org, at_of(i), items[static_cast<std::size_t>(i % item_count)]));
  // The measured movement goes to the last item stored, so a lookup reading the items from the
  // front would have to pass all the others.
  b.item = std::string(items.back().at("_id").as_string());
  return b;
}

// One write through the commands, on the data root of its books.
using Commands = bool (*)(const vk::testing::OwnerRoot&, const Books&);
// The same write in the peer, for an organisation.
using PeerWrite = bool (*)(SqliteDocs&, const std::string& org, const Books&);

bool invoice_commands(const vk::testing::OwnerRoot& s, const Books&) {
  const json::value invoice{{"data", {{"customerName", "Acme"}, {"total", 120.0}, {"status", "sent"}}}};
  // The payment needs the id the first command replied with, so the two cannot be swapped, and an
  // empty id ends the write as failed.
  const std::string id = bench::data_id(bench::dispatch(s, "finance_create_invoice_cmd", invoice));
  if (id.empty()) return false;
  const json::value payment{
      {"data", {{"invoiceId", id}, {"amount", 120.0}, {"method", "bank_transfer"}, {"status", "completed"}}}};
  return bench::succeeded(bench::dispatch(s, "finance_create_payment_cmd", payment));
}

// The invoice and its posting; then the invoice and its payments read, the
// payment, the settled invoice and the payment's posting: two transactions.
bool invoice_peer(SqliteDocs& db, const std::string& org, const Books&) {
  const std::string at = store::now_iso();
  json::value invoice = invoice_doc(org, at, 0, "sent");
  const std::string id(invoice.at("_id").as_string());
  // The && chain stops at the first step that fails, so the commit is reached only when both
  // inserts went through.
  bool ok = db.begin() && db.insert("invoices", invoice) &&
            db.insert("journal_entries", entry(org, at, "invoice", id, "invoice:" + id, "1100", "4000", 120)) &&
            db.commit();
  json::value payment = payment_doc(org, at, id);
  const std::string pid(payment.at("_id").as_string());
  // The second transaction opens only if the first was committed, as the payment command follows a
  // finished invoice command.
  ok = ok && db.begin();
  auto stored = db.read("invoices", id);
  // Starts from the new payment's own 120, which is not inserted yet, and adds the payments
  // already stored for the invoice. A new invoice has none, so paid stays at 120 and just covers
  // the total.
  double paid = 120;
  for (const auto& p : db.read_by_ref("payments", id)) paid += p.at("amount").as_double();
  if (!stored || paid < 120) return false;
  stored->as_object()["status"] = "paid";
  stored->as_object()["updatedAt"] = at;
  // Naming invoiceId here fills the row's ref column, the one read_by_ref searches above. Without
  // it this payment would not be found by its invoice.
  return ok && db.insert("payments", payment, "invoiceId") && db.update("invoices", *stored) &&
         db.insert("journal_entries", entry(org, at, "payment", pid, "payment:" + pid, "1010", "1100", 120)) &&
         db.commit();
}

// Sends the gross but no deductions or net. One command is one write here, so its success is the
// whole result.
bool payroll_commands(const vk::testing::OwnerRoot& s, const Books&) {
  const json::value record{{"data", {{"employeeName", "Rudo"}, {"gross", 900.0}, {"payPeriod", "2026-06"}}}};
  return bench::succeeded(bench::dispatch(s, "payroll_create_record_cmd", record));
}

bool payroll_peer(SqliteDocs& db, const std::string& org, const Books&) {
  const std::string at = store::now_iso();
  json::value record = payroll_doc(org, at, 0);
  const std::string id(record.at("_id").as_string());
  // Three inserts under one commit, matching the single command on the other side.
  return db.begin() && db.insert("payroll_records", record) &&
         db.insert("expenses", payroll_expense(org, at, id)) &&
         db.insert("journal_entries", entry(org, at, "payroll", id, "payroll:accrual:" + id, "5100", "2100", 900)) &&
         db.commit();
}

bool cashier_commands(const vk::testing::OwnerRoot& s, const Books&) {
  const json::value tx{{"data", {{"type", "sale"}, {"amount", 40.0}, {"description", "Books"}}}};
  return bench::succeeded(bench::dispatch(s, "finance_create_cashier_transaction_cmd", tx));
}

bool cashier_peer(SqliteDocs& db, const std::string& org, const Books&) {
  const std::string at = store::now_iso();
  json::value tx = cashier_doc(org, at);
  const std::string id(tx.at("_id").as_string());
  return db.begin() && db.insert("cashier_transactions", tx) &&
         db.insert("journal_entries", entry(org, at, "cashier", id, "cashier:sale:" + id, "1000", "4100", 40)) &&
         db.insert("payments", cashier_payment(org, at, id)) && db.commit();
}

// Moves one unit of the seeded item, so b must come from stock_books and its collections must be
// in this data root.
bool stock_commands(const vk::testing::OwnerRoot& s, const Books& b) {
  const json::value movement{{"data", {{"itemId", b.item}, {"type", "OUT"}, {"quantity", 1}, {"reason", "Bench"}}}};
  return bench::succeeded(bench::dispatch(s, "inventory_create_stock_movement_cmd", movement));
}

// The item read, its new quantity and the movement: one transaction.
bool stock_peer(SqliteDocs& db, const std::string& org, const Books& b) {
  // The transaction opens before the read, so the quantity read and the quantity written back
  // belong to the same transaction.
  if (!db.begin()) return false;
  auto item = db.read("inventory_items", b.item);
  if (!item) return false;
  json::object& o = item->as_object();
  // Stored as a whole number: the first run turns 1,000,000,000 into 999,999,999, and each later
  // one continues from there.
  o["quantity"] = o["quantity"].to_number<std::int64_t>() - 1;
  return db.update("inventory_items", *item) &&
         db.insert("stock_movements", movement_doc(org, store::now_iso(), *item)) && db.commit();
}

// Ties together what one write needs: the builder of its earlier records, the write through the
// commands and the same write in the peer. Both benchmarks pick a Flow by index and otherwise
// share their loops.
struct Flow {
  const char* name;
  Books (*books)(std::int64_t n, const std::string& org);
  Commands commands;
  PeerWrite peer;
  const char* ref_table;  // the peer's table looked up by its ref column, and the member kept there
  const char* ref_member;
};

// The position in this table is the benchmark's first argument and part of the name main looks up.
// Only the invoice write names a ref table, because only invoice_peer reads rows by ref.
const Flow kFlows[] = {
    {"invoice+payment", invoice_books, invoice_commands, invoice_peer, "payments", "invoiceId"},
    {"payroll record", payroll_books, payroll_commands, payroll_peer, nullptr, nullptr},
    {"cashier tx", cashier_books, cashier_commands, cashier_peer, nullptr, nullptr},
    {"stock movement", stock_books, stock_commands, stock_peer, nullptr, nullptr},
};
// Keep 100 in this list: main takes it as the base of both growth columns, and without it they
// would print 0.00x.
constexpr std::int64_t kSizes[] = {100, 10'000, 100'000};

struct SeededRoot : vk::testing::OwnerRoot {
  Books books;
};

// The seeded data roots of one write, by size: the collection files are
// written directly, once each.
SeededRoot& root_of(std::int64_t flow, std::int64_t n) {
  // No write has index -1, so the first call counts as a change and clears a map that is still
  // empty.
  static std::int64_t held_flow = -1;
  static std::map<std::int64_t, std::unique_ptr<SeededRoot>> roots;
  // Clearing destroys the previous write's data roots, so a reference returned earlier must not be
  // kept across a change of write. Within one write the roots stay, along with whatever its runs
  // have added, so n is the starting size and not an exact one.
  if (held_flow != flow) roots.clear();
  held_flow = flow;
  auto& slot = roots[n];
  if (!slot) {
    slot = std::make_unique<SeededRoot>();
    // Signing up comes before the building, since the seeded documents must carry this root's
    // organisation to count among its books.
    slot->sign_up("bench@books.test", "Bench Books");
    slot->books = kFlows[flow].books(n, slot->org);
    for (const auto& [collection, docs] : slot->books.collections)
      (void)store::write_docs(slot->app(), collection, docs);
  }
  return *slot;
}

void BM_Commands(benchmark::State& state) {
  const Flow& flow = kFlows[state.range(0)];
  // Seeding happens here, ahead of the timed loop, so the first run of a size pays for it without
  // it entering the figures.
  SeededRoot& s = root_of(state.range(0), state.range(1));
  state.SetLabel(flow.name);
  for (auto _ : state)
    if (!flow.commands(s, s.books)) {
      // SkipWithError does not leave the loop by itself, hence the break. MedianReporter leaves
      // such a run out.
      state.SkipWithError("a command failed");
      break;
    }
}

// Unlike BM_Commands, this builds its books and database afresh at every call, so rows added by an
// earlier run are gone. All of that is outside the timed loop.
void BM_Sqlite(benchmark::State& state) {
  const Flow& flow = kFlows[state.range(0)];
  state.SetLabel(flow.name);
  // The peer has no sign-up, so a constant serves as the organisation in both the seeded and the
  // measured documents.
  const std::string org = "65f0c0ffee00000000000001";
  const Books books = flow.books(state.range(1), org);
  // The process id in the name keeps two benchmark processes running at once from sharing one
  // database file.
  const auto path = std::filesystem::temp_directory_path() / ("vk-bench-peer-" + std::to_string(::getpid()) + ".sqlite");
  {
    // The inner block ends the database object's life before its files are removed below.
    SqliteDocs db(path);
    // Three of the writes have no ref table, so the pointer is tested first: comparing a
    // std::string with a null pointer is undefined.
    for (const auto& [table, docs] : books.collections)
      db.add_table(table, docs, flow.ref_table && table == flow.ref_table ? flow.ref_member : nullptr);
    for (auto _ : state)
      if (!flow.peer(db, org, books)) {
        state.SkipWithError("the peer's write failed");
        break;
      }
  }
  // In WAL mode SQLite keeps -wal and -shm files beside the database. Removing a file that is not
  // there is no error, so it does not matter which of them remain.
  for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
}

// Registers four writes by three sizes, twelve runs for each benchmark. The write is the outer
// loop, so its sizes follow one another and root_of seeds each size once before moving on.
void flows_and_sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t f = 0; f < static_cast<std::int64_t>(std::size(kFlows)); ++f)
    for (std::int64_t n : kSizes) b->Args({f, n});
  // The reporter gives times in this unit, and the table in main prints them as ms; the two must
  // change together.
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Commands)->Apply(flows_and_sizes);
BENCHMARK(BM_Sqlite)->Apply(flows_and_sizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vk::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-16s %10s %14s %12s %12s %14s %14s\n", "write", "records", "commands", "sqlite", "cmd/sqlite",
              "cmd x at 100", "sqlite x 100");
  // Gives 0 when either time is missing, which avoids a division by zero and shows as 0.00x in the
  // table.
  auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
  for (std::size_t f = 0; f < std::size(kFlows); ++f) {
    // Rebuilds the name the reporter files a run under, function then arguments: the invoice write
    // at 100 records is BM_Commands/0/100. Another order of arguments in flows_and_sizes would
    // make every lookup return 0.
    auto key = [&](const char* bm, std::int64_t n) { return std::string(bm) + "/" + std::to_string(f) + "/" + std::to_string(n); };
    const double first = reporter.median(key("BM_Commands", 100)), peer_first = reporter.median(key("BM_Sqlite", 100));
    for (std::int64_t n : kSizes) {
      const double ms = reporter.median(key("BM_Commands", n)), peer = reporter.median(key("BM_Sqlite", n));
      // A row is left out only when neither side ran, for instance under a benchmark filter. With
      // one side present its time is still printed.
      if (ms <= 0 && peer <= 0) continue;
      // The last two columns compare each side with itself at 100 records: 4 ms there and 6 ms at
      // 100,000 would print 1.50x, and the 100 row itself shows 1.00x.
      std::printf("%-16s %10lld %11.2f ms %9.2f ms %11.2fx %13.2fx %13.2fx\n", kFlows[f].name,
                  static_cast<long long>(n), ms, peer, ratio(ms, peer), ratio(ms, first), ratio(peer, peer_first));
    }
  }
  benchmark::Shutdown();
  return 0;
}
