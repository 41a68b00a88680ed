// A record, its mirror and its journal entry are written together: when the
// last of their writes fails, the command fails with nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "accounting/ledger_harness.hpp"
#include "store/intent.hpp"
#include "support/file_size_limit.hpp"

namespace vk::finance {
// Runs finance and payroll commands while the journal file is too large to be written, and checks
// that each fails without leaving a trace. The collections are rendered to text before the
// failures and compared after each one, and the folders are searched for unfinished files. The
// same commands then run without the limit, which proves that the limit alone made them fail.
void register_commands(bridge::Registry&);
}

namespace vk::payroll {
void register_commands(bridge::Registry&);

namespace {

using testing::str;
using testing::text_of;

// The collections the snapshot covers. One left out of this list could change on a failed command
// without the test noticing.
constexpr const char* kTouched[] = {"invoices", "payments", "expenses", "cashier_transactions", "payroll_records",
                                    "journal_entries"};

class BooksWriteFailureTest : public testing::LedgerTest {
 protected:
  BooksWriteFailureTest()
      : LedgerTest({accounting::register_commands, finance::register_commands, register_commands}) {}

  std::string stored() {
    std::string out;
    for (const char* c : kTouched) out += std::string(c) + "=" + text_of(json::value(l.docs(c))) + "\n";
    return out;
  }

  // Counts temporary files and intents in the database and intents folders. The error code keeps a
  // folder that does not exist from throwing; it simply adds nothing.
  std::size_t files_left() {
    std::size_t n = 0;
    for (const auto& dir : {l.root().db(), l.root().path() / store::kIntentsFolder}) {
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        n += name.find(".tmp.") != std::string::npos || name.ends_with(".intent");
      }
    }
    return n;
  }
};

TEST_F(BooksWriteFailureTest, AJournalThatCannotBeWrittenLeavesRecordAndMirrorUnwritten) {
  json::value draft = l.ok("finance_create_invoice_cmd", R"({"data":{"total":50,"status":"draft"}})");
  json::value sent = l.ok("finance_create_invoice_cmd", R"({"data":{"total":80,"status":"sent"}})");
  json::value expense = l.ok("finance_create_expense_cmd", R"({"data":{"amount":12,"status":"pending"}})");
  // A journal too large to be written again under the limit below; every
  // other collection stays small enough.
  json::array journal = l.docs("journal_entries");
  // 64 KiB of padding against a limit of 32 KiB makes the journal the write that fails. The entry
  // belongs to another organisation.
  journal.push_back(json::object{{"_id", "pad"}, {"orgId", "elsewhere"}, {"pad", std::string(64 * 1024, 'x')}});
  l.put_docs("journal_entries", journal);

  struct Case {
    const char* command;
    std::string body;
  };
  // The bodies carry the ids of the draft, the sent invoice and the expense, so those must be
  // created first.
  const Case cases[] = {
      {"finance_create_invoice_cmd", R"({"data":{"total":20,"status":"sent"}})"},
      {"finance_update_invoice_cmd", R"({"invoiceId":")" + str(draft, "_id") + R"(","data":{"status":"sent"}})"},
      {"finance_create_payment_cmd", R"({"data":{"invoiceId":")" + str(sent, "_id") +
                                         R"(","amount":80,"method":"cash","status":"completed"}})"},
      {"finance_update_expense_cmd", R"({"expenseId":")" + str(expense, "_id") + R"(","data":{"status":"approved"}})"},
      {"finance_create_cashier_transaction_cmd", R"({"data":{"type":"sale","amount":9}})"},
      {"payroll_create_record_cmd", R"({"data":{"employeeName":"Rudo","gross":900,"payPeriod":"2026-06"}})"},
  };
  const std::string before = stored();
  for (const auto& c : cases) {
    std::string error;
    {
      // The limit lasts only for this block, so it is lifted before the state is read and before
      // the next case.
      testing::FileSizeLimit limit(32 * 1024);
      error = l.fail(c.command, c.body);
    }
    EXPECT_EQ(error.rfind("REPLY", 0), std::string::npos) << c.command << " answered " << error;
    EXPECT_EQ(stored(), before) << c.command;
    EXPECT_EQ(files_left(), 0u) << c.command;
  }
  // Without the limit each goes through, and the invoice its payment covers is paid.
  for (const auto& c : cases) l.ok(c.command, c.body);
  // The payment of 80 equals the invoice's total of 80, which settles it.
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", R"({"invoiceId":")" + str(sent, "_id") + "\"}"), "status"), "paid");
  // One journal entry for each of the six cases, so the failed attempts added none.
  EXPECT_EQ(l.docs("journal_entries").size(), journal.size() + 6);
}

}  // namespace
}  // namespace vk::payroll
