/*
 * Checks the trial balance at three levels: rows computed straight from a chart and a journal,
 * statements computed from those rows, and the two commands that serve both for a signed-in
 * organisation. A case at the lower levels feeds parsed JSON arrays to the functions, while a
 * command case first puts documents or postings into the store and then reads the reply. The
 * levels are tied together by comparing a command's rows with the rows computed from the listed
 * chart and journal. Amounts are compared as serialized text, so a double must appear as 50.0 and
 * not as 50.
 */
#include <gtest/gtest.h>

#include <limits>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/ledger_harness.hpp"
#include "accounting/posting.hpp"
#include "accounting/statements.hpp"
#include "accounting/trial_balance.hpp"

namespace vk::accounting {
namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

// value() throws on malformed JSON, so a typing slip in a fixture ends the test instead of
// yielding an empty list. The array is returned by value and thus outlives the temporary parse
// result.
json::array parse_array(const char* text) { return json::parse(text).value().get_array(); }

json::array entry_with(std::initializer_list<json::object> lines) {
  json::array l;
  for (const auto& line : lines) l.push_back(line);
  return json::array{json::object{{"lines", std::move(l)}}};
}

// "code:debit/credit=balance" per row.
std::string summary(const json::array& rows) {
  // A space follows each row, the last one included, which is why the expected texts end in a
  // space.
  std::string out;
  for (const auto& r : rows)
    out += str(r, "code") + ":" + text_of(r.at("debit")) + "/" + text_of(r.at("credit")) + "=" +
           text_of(r.at("balance")) + " ";
  return out;
}

TEST(TrialBalanceRows, EachTypeHasItsNormalSideAndDefaults) {
  // Type "Asset" with a capital probes whether types match by exact case, 5000 lacks a name, 6000
  // lacks a type, and 7000 has no journal line at all.
  json::array chart = parse_array(R"([
    {"code":"1000","name":"Cash","type":"asset"},
    {"code":"2000","name":"Payable","type":"liability"},
    {"code":"4000","name":"Sales","type":"revenue"},
    {"code":"4500","name":"Odd","type":"Asset"},
    {"code":"5000","type":"expense"},
    {"code":"6000","name":"Untyped"},
    {"code":"7000","name":"Quiet","type":"asset"}])");
  // Amounts may be missing or given as text, and the last two entries have no usable list of
  // lines. Such entries must be passed over without disturbing the sums of the others.
  json::array entries = parse_array(R"([
    {"lines":[{"accountCode":"1000","debit":50,"credit":0},{"accountCode":"4000","debit":0,"credit":50}]},
    {"lines":[{"accountCode":"2000","debit":20,"credit":0},{"accountCode":"4500","debit":5,"credit":0}]},
    {"lines":[{"accountCode":"5000","debit":0.1},{"accountCode":"5000","debit":0.2}]},
    {"lines":[{"accountCode":"6000","debit":"12","credit":3}]},
    {"lines":"not a list"},
    {"status":"posted"}])");
  json::array rows = trial_balance_rows(chart, entries);
  // Asset and expense balances are debit less credit, the others credit less debit: 2000 has a
  // debit of 20 and shows -20. "Asset" falls to the credit side, so 4500 shows -5. The text "12"
  // adds nothing, leaving 6000 at 0 - 3 = -3. 0.1 + 0.2 comes out rounded as 0.3, and the unused
  // 7000 has no row.
  EXPECT_EQ(summary(rows),
            "1000:50.0/0.0=50.0 2000:20.0/0.0=-20.0 4000:0.0/50.0=50.0 4500:5.0/0.0=-5.0 5000:0.3/0.0=0.3 "
            "6000:0.0/3.0=-3.0 ");
  // Without a name in the chart the code stands in for it, and a missing type is reported as
  // "asset", unlike the unknown type "Asset", which takes the credit side.
  EXPECT_EQ(str(rows[4], "name"), "5000");
  EXPECT_EQ(str(rows[5], "type"), "asset");
  EXPECT_EQ(text_of(rows[0]),
            R"({"balance":50.0,"code":"1000","credit":0.0,"debit":50.0,"name":"Cash","type":"asset"})");
}

TEST(TrialBalanceRows, AnAccountWhoseLinesCancelOutIsStillShown) {
  json::array chart = parse_array(R"([{"code":"1000","name":"Cash","type":"asset"}])");
  json::array entries = parse_array(
      R"([{"lines":[{"accountCode":"1000","debit":100,"credit":0},{"accountCode":"1000","debit":0,"credit":100}]}])");
  // Whether a row appears depends on the account having lines, not on its balance: 100 - 100 = 0
  // still gives a row.
  EXPECT_EQ(summary(trial_balance_rows(chart, entries)), "1000:100.0/100.0=0.0 ");
}

TEST(TrialBalanceRows, CodesOutsideTheChartAreReportedInCodeOrderSoTheColumnsAgree) {
  json::array chart = parse_array(R"([{"code":"1000","name":"Cash on hand","type":"asset"},
                                      {"code":"5000","name":"Operating expenses","type":"expense"}])");
  // Neither 4200 nor 2900 is in the chart. The first brings a name on its line and the second
  // brings none, which separates the two sources of a name.
  json::array entries = parse_array(R"([
    {"lines":[{"accountCode":"1000","accountName":"Cash on hand","debit":20,"credit":0},
              {"accountCode":"4200","accountName":"Other income","debit":0,"credit":20}]},
    {"lines":[{"accountCode":"2900","debit":0,"credit":7},{"accountCode":"5000","debit":7,"credit":0}]}])");
  json::array rows = trial_balance_rows(chart, entries);
  // The added codes are merged in among the chart's own, 2900 and 4200 between 1000 and 5000,
  // rather than appended at the end.
  EXPECT_EQ(summary(rows), "1000:20.0/0.0=20.0 2900:0.0/7.0=7.0 4200:0.0/20.0=20.0 5000:7.0/0.0=7.0 ");
  EXPECT_EQ(str(rows[1], "name"), "2900");
  // No line states a type, so it must be derived from the code: 2900 becomes a liability and 4200
  // revenue. The balance side follows from it, hence 7 and 20 rather than negative figures.
  EXPECT_EQ(str(rows[1], "type"), "liability");
  EXPECT_EQ(str(rows[2], "name"), "Other income");
  EXPECT_EQ(str(rows[2], "type"), "revenue");
  double debits = 0, credits = 0;
  // Debits are 20 + 7 and credits 7 + 20. If the codes outside the chart were dropped, the credits
  // would sum to 0 against debits of 27. Whole numbers make the exact comparison of doubles sound.
  for (const auto& r : rows) debits += r.at("debit").to_number<double>(), credits += r.at("credit").to_number<double>();
  EXPECT_EQ(debits, credits);

  // The statements take the derived types from the rows, so income booked to an account outside
  // the chart still reaches the revenue figure.
  json::object statements = statements_from_trial_balance(rows);
  EXPECT_EQ(text_of(statements.at("incomeStatement").at("revenue")), "20.0");
  EXPECT_EQ(text_of(statements.at("balanceSheet").at("liabilities")), "7.0");
}

class TrialBalanceCommandTest : public testing::LedgerTest {};

TEST_F(TrialBalanceCommandTest, ANewOrganisationHasNoRowsAndEmptyStatements) {
  // A null orgId means the session's organisation, just like a missing one. An empty text does
  // not: below it is refused as a foreign organisation.
  EXPECT_EQ(l.call("accounting_get_trial_balance_cmd", R"({"orgId":null})"), R"({"success":true,"data":[]})");
  EXPECT_EQ(l.call("accounting_get_statements_cmd"),
            R"({"success":true,"data":{"balanceSheet":{"assets":0.0,"equity":0.0,"liabilities":0.0,"lines":[]},)"
            R"("basis":"hybrid","incomeStatement":{"expenses":0.0,"lines":[],"netIncome":0.0,"payroll":0.0,)"
            R"("revenue":0.0},"trialBalance":[]}})");
  EXPECT_EQ(l.fail("accounting_get_trial_balance_cmd", R"({"orgId":""})"), "Forbidden");
  EXPECT_EQ(l.fail("accounting_get_statements_cmd", R"({"orgId":"other"})"), "Forbidden");
}

TEST_F(TrialBalanceCommandTest, EveryPostedEntryCountsWithoutACap) {
  std::string docs = "[";
  // One entry more than 10,000, so a limit at that round number would show up as 10000.0 in the
  // sums. The organisation id is filled in before the running number is appended, and the comma
  // goes before each document but the first.
  for (int i = 0; i < 10001; ++i)
    docs += (i ? "," : "") + with_org(R"({"orgId":"{org}","status":"posted","sourceRef":"r)", org) + std::to_string(i) +
            R"(","postedAt":"2024-01-01T00:00:00.000Z","lines":[{"accountCode":"1000","debit":1,"credit":0},)"
            R"({"accountCode":"4100","debit":0,"credit":1}]})";
  l.put(kJournalCollection, docs + "]");
  json::value rows = l.ok("accounting_get_trial_balance_cmd");
  EXPECT_EQ(summary(rows.get_array()), "1000:10001.0/0.0=10001.0 4100:0.0/10001.0=10001.0 ");
}

// The command sums the journal where it stands; its rows are the rows of the
// listed journal (latest postedAt first, stable), names of codes without an
// account included: the name comes from the first entry in that order.
TEST_F(TrialBalanceCommandTest, RowsAreThoseOfTheListedJournal) {
  // Read latest first, the two entries of January 3 lead in stored order, then January 2, then
  // those with a missing or empty date. The draft and the other organisation's entry carry the
  // latest dates of all, so counting them would change both the sums and the names.
  l.put(kJournalCollection, with_org(R"([
    {"orgId":"{org}","status":"posted","postedAt":"2024-01-02","lines":[
      {"accountCode":"6100","accountName":"Middle","debit":1.1,"credit":0},
      {"accountCode":"6100","accountName":"Middle again","debit":2.2}]},
    {"orgId":"{org}","status":"posted","lines":[{"accountCode":"6100","accountName":"No date","debit":3.3}]},
    {"orgId":"{org}","status":"posted","postedAt":"2024-01-03","lines":[
      {"accountCode":"6100","debit":4.4},{"accountCode":"6200","accountName":"Latest","credit":5.5}]},
    {"orgId":"{org}","status":"posted","postedAt":"2024-01-03","lines":[
      {"accountCode":"6100","accountName":"Tied but stored later","debit":0.01},
      {"accountCode":"1000","accountName":"Not the chart's name","credit":1}]},
    {"orgId":"{org}","status":"posted","postedAt":"","lines":[{"accountCode":"6300","accountName":"Empty date"}]},
    {"orgId":"{org}","status":"posted","lines":[{"accountCode":"6300","accountName":"Stored after","debit":7}]},
    {"orgId":"{org}","status":"draft","postedAt":"2024-09-09","lines":[{"accountCode":"6100","accountName":"Draft","debit":9}]},
    {"orgId":"other","status":"posted","postedAt":"2024-09-09","lines":[{"accountCode":"6100","accountName":"Other","debit":9}]}
  ])", org));
  json::value rows = l.ok("accounting_get_trial_balance_cmd");
  auto chart = list_chart_of_accounts(l.app(), l.session(), std::nullopt);
  // The largest possible limit keeps the listing from being cut short, so that both sides of the
  // comparison rest on the same entries.
  auto listed = list_journal_entries(l.app(), l.session(), std::nullopt, std::numeric_limits<std::uint64_t>::max());
  ASSERT_TRUE(chart.ok() && listed.ok());
  EXPECT_EQ(text_of(rows), text_of(json::value(trial_balance_rows(*chart, *listed))));
  // 6100 gathers 1.1 + 2.2 + 3.3 + 4.4 + 0.01 = 11.01. The draft's 9 and the other organisation's
  // 9 are absent.
  EXPECT_EQ(summary(rows.get_array()), "1000:0.0/1.0=-1.0 6100:11.01/0.0=11.01 6200:0.0/5.5=-5.5 6300:7.0/0.0=7.0 ");
  std::string names;
  for (const auto& r : rows.get_array()) names += str(r, "name") + "|";
  // For 1000 the chart's name wins over the line's. For 6100 the first line in order has no name,
  // so the next entry's is taken. For 6300 the line without amounts still supplies the name.
  EXPECT_EQ(names, "Cash on hand|Tied but stored later|Latest|Empty date|");
}

TEST_F(TrialBalanceCommandTest, StatementsFollowFromTheTrialBalance) {
  // The three postings give assets of 100, liabilities of 40 + 500 = 540 and a net of 100 - 540 =
  // -440. Equity equals that net, so assets match liabilities plus equity: 540 - 440 = 100.
  ASSERT_TRUE(post_pos_sale(l.app(), org, "o1", 100).ok());
  ASSERT_TRUE(post_expense_approved(l.app(), org, "e1", 40, std::nullopt).ok());
  post_payroll_accrual(l.app(), org, "p1", 500, std::nullopt);
  l.put("unrelated", "[]");
  json::value s = l.ok("accounting_get_statements_cmd", R"({"range":{"startDate":"2020-01-01T00:00:00.000Z"}})");
  EXPECT_EQ(text_of(s.at("incomeStatement")),
            R"({"expenses":540.0,"lines":[{"amount":100.0,"code":"4100","name":"POS & cashier revenue",)"
            R"("section":"revenue"},{"amount":40.0,"code":"5000","name":"Operating expenses","section":"expense"},)"
            R"({"amount":500.0,"code":"5100","name":"Payroll expense","section":"expense"}],"netIncome":-440.0,)"
            R"("payroll":0.0,"revenue":100.0})");
  EXPECT_EQ(text_of(s.at("balanceSheet")), R"({"assets":100.0,"equity":-440.0,"liabilities":540.0,"lines":[]})");
  EXPECT_EQ(text_of(s.at("trialBalance")), text_of(l.ok("accounting_get_trial_balance_cmd")));

  std::string reply = l.call("accounting_get_statements_cmd", R"({"range":5})");
  // rfind with position 0 tests for a prefix only, which leaves the wording of the binding error
  // after the colon open.
  EXPECT_EQ(reply.rfind("REJECTED: invalid args `range` for command `accounting_get_statements_cmd`: ", 0), 0u) << reply;
}

TEST(Statements, FiguresAreRoundedFromTheirUnroundedSums) {
  // Rows need no debit or credit here, since the statements work from the balance alone.
  json::array rows = parse_array(R"([
    {"code":"3000","type":"equity","balance":999},
    {"code":"4000","name":"A","type":"revenue","balance":10.01},
    {"code":"4100","name":"B","type":"revenue","balance":20.02},
    {"code":"5000","name":"C","type":"expense","balance":0.1},
    {"code":"5100","name":"D","type":"expense","balance":0.2}])");
  json::object s = statements_from_trial_balance(rows);
  EXPECT_EQ(text_of(s.at("incomeStatement").at("revenue")), "30.03");
  // In doubles 0.1 + 0.2 is 0.30000000000000004, so an unrounded sum would not serialize as 0.3.
  // The net is 30.03 - 0.3 = 29.73.
  EXPECT_EQ(text_of(s.at("incomeStatement").at("expenses")), "0.3");
  EXPECT_EQ(text_of(s.at("incomeStatement").at("netIncome")), "29.73");
  // The equity account's balance of 999 is not carried over. The figure agrees with assets less
  // liabilities, both 0 here.
  EXPECT_EQ(text_of(s.at("balanceSheet").at("equity")), "0.0");
}

}  // namespace
}  // namespace vk::accounting
