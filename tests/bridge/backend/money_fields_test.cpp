// Over the whole back end: every command that takes money refuses a money
// field that is no finite number, with a text naming the field, and stores
// nothing of the call.
#include <gtest/gtest.h>

#include <string>

#include "bridge/registry.hpp"
#include "store/file.hpp"
#include "support/owner_root.hpp"

namespace vk::testing {
namespace {

// One command call with a single money field left open, and where to look for its effects. The
// test puts a bad value in that place and expects the refusal to name the field.
struct MoneyCase {
  const char* command;
  const char* body;  // `{}` stands for the money value
  const char* collection;
  // The bare key as the error text gives it, without a path: a bad price inside items is reported
  // as unitPrice, not by its place in the list.
  const char* field;
};

// The value goes in as JSON text, quotes included: {"amount":{}} with "nan" in quotes becomes
// {"amount":"nan"}. Just the first {} is replaced, so a body must hold no other empty object
// before it; without any, find gives npos and replace throws std::out_of_range.
std::string with_value(std::string body, const std::string& value) {
  body.replace(body.find("{}"), 2, value);
  return body;
}

// A collection that cannot be read counts as zero documents.
std::size_t stored(const store::AppState& app, const char* collection) {
  auto docs = store::read_docs(app, collection);
  return docs ? docs->size() : 0;
}

TEST(MoneyFields, AValueThatIsNoFiniteNumberIsRefusedAndNothingIsStored) {
  OwnerRoot root;
  root.sign_up("owner@money.example", "Money Fields");
  // The other amounts in a body are valid numbers, such as gross 1000 beside the open net, so that
  // the refusal can only be about the named field. Invoices and orders have two rows, one for the
  // total and one for a price within items.
  const MoneyCase cases[] = {
      {"finance_create_expense_cmd", R"({"data":{"category":"Supplies","amount":{},"status":"approved"}})", "expenses",
       "amount"},
      {"finance_create_invoice_cmd", R"({"data":{"customerName":"A","total":{},"status":"paid"}})", "invoices", "total"},
      {"finance_create_invoice_cmd", R"({"data":{"items":[{"description":"x","quantity":1,"unitPrice":{}}]}})",
       "invoices", "unitPrice"},
      {"finance_create_payment_cmd", R"({"data":{"amount":{},"method":"cash","status":"completed"}})", "payments",
       "amount"},
      {"finance_create_budget_cmd", R"({"data":{"category":"Rent","amount":{}}})", "budgets", "amount"},
      {"finance_create_cashier_transaction_cmd", R"({"data":{"type":"withdrawal","amount":{}}})",
       "cashier_transactions", "amount"},
      {"pos_create_order_cmd", R"({"data":{"items":[],"subtotal":1,"tax":0,"total":{}}})", "pos_orders", "total"},
      {"pos_create_order_cmd", R"({"data":{"items":[{"name":"Tea","price":{},"quantity":1}],"total":1}})",
       "pos_orders", "price"},
      {"payroll_create_record_cmd", R"({"data":{"employeeId":"e1","payPeriod":"2026-12","gross":1000,"net":{}}})",
       "payroll_records", "net"},
      {"inventory_create_item_cmd", R"({"data":{"name":"Charcoal","sku":"CH-1","quantity":3,"price":{}}})",
       "inventory_items", "price"},
      {"purchase_orders_create_cmd", R"({"data":{"supplierName":"S","items":[],"totalAmount":{}}})", "purchase_orders",
       "totalAmount"},
  };
  // JSON has no literal for NaN or infinity, so the bad values arrive as quoted text. The last one
  // is written like a plain number but is too large for a double. Five values over eleven cases
  // make 55 calls.
  for (const char* bad : {R"("nan")", R"("NaN")", R"("inf")", R"("-Infinity")", R"("1e999")"}) {
    for (const MoneyCase& c : cases) {
      SCOPED_TRACE(std::string(c.command) + " " + c.field + " " + bad);
      auto args = json::parse(with_value(c.body, bad));
      ASSERT_TRUE(args);
      // Counted again before each call, so the comparison below concerns this call alone and does
      // not need an empty collection.
      const std::size_t before = stored(root.app(), c.collection);
      auto answer = bridge::dispatch_command(all_commands(), root.states, bridge::Invoke{c.command, *args});
      ASSERT_TRUE(answer);
      auto reply = json::parse(answer->text);
      ASSERT_TRUE(reply) << answer->text;
      EXPECT_EQ(json::find(*reply, "success")->as_bool(), false) << answer->text;
      const auto* error = json::find_string(*reply, "error");
      ASSERT_TRUE(error) << answer->text;
      // The message repeats the value as JSON, quotes included, which is why bad goes in
      // unchanged: Invalid amount: "nan" is not a finite number.
      EXPECT_EQ(std::string(*error), std::string("Invalid ") + c.field + ": " + bad + " is not a finite number");
      EXPECT_EQ(stored(root.app(), c.collection), before);
    }
  }
  // A money text that reads as a finite number, and a text that is no
  // number at all beside money, are the callers' as before.
  auto fine = json::parse(R"({"data":{"category":"nan","description":"Infinity","amount":"18.25"}})");
  auto answer = bridge::dispatch_command(all_commands(), root.states,
                                         bridge::Invoke{"finance_create_expense_cmd", *fine});
  ASSERT_TRUE(answer);
  // rfind with position 0 tests the start of the text, so the rest of the reply is left unchecked.
  EXPECT_EQ(answer->text.rfind(R"({"success":true)", 0), 0u) << answer->text;
}

}  // namespace
}  // namespace vk::testing
