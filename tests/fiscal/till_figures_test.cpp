// A sale from the till is one set of figures: the order it stores, its fiscal
// receipt (lines, tax line, total, payment), the credit note that reverses
// it, the day's counters and the ledger all agree, to the cent, with what the
// till asked (the shared cases, which the till's own rule is checked against).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "accounting/journal.hpp"
#include "accounting/posting.hpp"
#include "fiscal/counters.hpp"
#include "fiscal/fiscal_harness.hpp"
#include "fiscal/receipt.hpp"
#include "inventory/commands.hpp"
#include "pos/commands.hpp"
#include "sale/sale_cases.hpp"

namespace vk::fiscal::testing {
namespace {

using sale::testing::CartDraw;

std::int64_t cents(const json::value& v) { return std::llround(v.to_number<double>() * 100); }
std::int64_t cents(double v) { return std::llround(v * 100); }

// What one receipt adds up to, in cents.
struct ReceiptSums {
  std::int64_t total = 0, lines = 0, payments = 0, sales = 0, tax = 0;
  bool operator==(const ReceiptSums&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ReceiptSums& s) {
  return os << "total " << s.total << ", lines " << s.lines << ", payments " << s.payments << ", sales " << s.sales
            << ", tax " << s.tax;
}
ReceiptSums sums(const json::value& receipt) {
  ReceiptSums s;
  s.total = cents(receipt.at("receiptTotal"));
  for (const auto& l : receipt.at("receiptLines").get_array()) s.lines += cents(l.at("receiptLineTotal"));
  for (const auto& p : receipt.at("receiptPayments").get_array()) s.payments += cents(p.at("paymentAmount"));
  for (const auto& t : receipt.at("receiptTaxes").get_array()) {
    s.sales += cents(t.at("salesAmountWithTax"));
    s.tax += cents(t.at("taxAmount"));
  }
  return s;
}
ReceiptSums expected(std::int64_t total, std::int64_t tax) { return {total, total, total, total, tax}; }

class TillFigures : public FiscalTest {
 protected:
  void SetUp() override {
    use_fake();
    add_commands(&pos::register_commands);
    add_commands(&inventory::register_commands);
    register_device();
    put_docs("inventory_items", R"([{"_id":"i0","orgId":"org-1","name":"Tea","price":1,"quantity":100000},
                                    {"_id":"i1","orgId":"org-1","name":"Bun","price":1,"quantity":100000}])");
  }
  json::value last_receipt() {
    json::value out;
    for (auto& e : FakeFdms::shared().log())
      if (str(e, "path").ends_with("/SubmitReceipt")) out = at(at(e, "body"), "Receipt");
    return out;
  }
  // The amount the ledger entry of the reference moves.
  std::int64_t posted(const std::string& source_ref) {
    for (auto& e : docs("journal_entries"))
      if (str(e, "sourceRef") == source_ref) return cents(e.at("lines").get_array()[0].at("debit"));
    return -1;
  }
};

TEST_F(TillFigures, EverySaleAndItsCreditNoteAgreeFromTillToLedger) {
  const json::value doc = sale::testing::sale_cases();
  ASSERT_TRUE(doc.is_object()) << "fixture unreadable";
  std::int64_t sold = 0, taxed = 0;
  int n = 0;
  for (const json::value& c : doc.at("cases").get_array()) {
    const std::string name(c.at("name").get_string());
    if (!name.starts_with("5.50") && !name.starts_with("2 x") && !name.starts_with("24.99")) continue;
    SCOPED_TRACE(name);
    const bool vat = c.at("vat").get_bool();
    const std::int64_t total = cents(c.at("total"));
    const std::int64_t tax = cents(c.at("tax"));
    const char* method = ++n % 2 ? "cash" : "card";
    // The till's items; the figures it sends are those of the earlier till,
    // summed in floating point, which the order does not take.
    json::array items;
    double float_sum = 0;
    int line = 0;
    for (const auto& l : c.at("lines").get_array()) {
      const std::string id = "i" + std::to_string(line++);
      items.push_back(json::object{{"itemId", id}, {"inventoryItemId", id}, {"name", id == "i0" ? "Tea" : "Bun"},
                                   {"price", l.at("price")}, {"quantity", l.at("quantity")}});
      float_sum += l.at("price").to_number<double>() * l.at("quantity").to_number<double>();
    }
    json::object data{{"items", items}, {"taxEnabled", vat}, {"subtotal", float_sum},
                      {"tax", vat ? float_sum * 0.155 : 0.0}, {"total", vat ? float_sum * 1.155 : float_sum},
                      {"paymentMethod", method}};
    auto order = ok("pos_create_order_cmd", text(json::object{{"data", data}}));
    const std::string id = str(order, "_id");
    EXPECT_EQ(cents(order.at("total")), total);
    EXPECT_EQ(cents(order.at("tax")), tax);
    ok("pos_complete_order_cmd", R"({"input":{"orderId":")" + id + R"(","method":")" + method + R"("}})");

    json::object sale{{"orderId", id}, {"invoiceNo", "INV-" + std::to_string(n)}, {"items", items},
                      {"payments", json::array{json::object{{"method", method}, {"amount", total / 100.0}}}},
                      {"taxEnabled", vat}};
    auto fiscalised = json::parse(call("fiscal_fiscalise_sale_cmd", text(sale)));
    ASSERT_TRUE(fiscalised && at(*fiscalised, "success") == json::value(true) && json::find(*fiscalised, "data"))
        << text(*fiscalised);
    const json::value receipt = last_receipt();
    EXPECT_EQ(sums(receipt), expected(total, tax)) << text(receipt);
    EXPECT_EQ(posted("pos:completed:" + id), total);

    ASSERT_TRUE(ok("fiscal_fiscalise_credit_note_cmd", R"({"orderId":")" + id + R"("})").is_object());
    const json::value note = last_receipt();
    EXPECT_EQ(str(note, "receiptType"), "CREDITNOTE");
    EXPECT_EQ(sums(note), expected(-total, -tax)) << text(note);
    const auto& sale_lines = receipt.at("receiptLines").get_array();
    const auto& note_lines = note.at("receiptLines").get_array();
    ASSERT_EQ(note_lines.size(), sale_lines.size());
    for (std::size_t i = 0; i < note_lines.size(); ++i)
      EXPECT_EQ(cents(note_lines[i].at("receiptLineTotal")), -cents(sale_lines[i].at("receiptLineTotal")));
    EXPECT_EQ(posted("pos:refunded:" + id), total);
    sold += total;
    taxed += tax;
  }
  EXPECT_EQ(n, 96);

  // The day's counters hold the receipts' own figures; the service, which
  // adds them up itself from the receipts, takes the day's close.
  std::map<std::string, std::int64_t> by_type;
  for (const auto& c : state().at("fiscalDayCounters").get_array()) {
    by_type[str(c, "fiscalCounterType")] += cents(c.at("fiscalCounterValue"));
    if (str(c, "fiscalCounterType") == "BalanceByMoneyType") {
      EXPECT_EQ(cents(c.at("fiscalCounterValue")), 0) << text(c);
    }
  }
  EXPECT_EQ(by_type["SaleByTax"], sold);
  EXPECT_EQ(by_type["SaleTaxByTax"], taxed);
  EXPECT_EQ(by_type["CreditNoteByTax"], -sold);
  EXPECT_EQ(by_type["CreditNoteTaxByTax"], -taxed);
  auto closed = json::parse(call("fiscal_close_day_cmd", "{}"));
  ASSERT_TRUE(closed);
  EXPECT_EQ(at(*closed, "success"), json::value(true)) << text(*closed);
}

// A few thousand random carts (the shared ones, whose figures the till's rule
// gives too), each through the order, its receipt, its credit note, the
// counters and the ledger.
TEST(TillFiguresProperty, RandomCartsAgreeFromTillToLedger) {
  const json::value doc = sale::testing::sale_cases();
  ASSERT_TRUE(doc.is_object()) << "fixture unreadable";
  const json::value& drawn = doc.at("randomCarts");
  CartDraw draw(static_cast<std::uint32_t>(drawn.at("seed").to_number<std::int64_t>()));
  const std::string key = test_key_pem(true, 1024);
  std::uint32_t digest = sale::testing::kFnvStart;
  std::vector<FiscalDayCounter> counters;
  std::int64_t sold = 0, credited = 0, taxed = 0;
  const std::int64_t count = drawn.at("count").to_number<std::int64_t>();
  for (std::int64_t i = 0; i < count; ++i) {
    const auto cart = draw.cart();
    auto till = sale::sale_figures(cart.lines, cart.vat);
    ASSERT_TRUE(till.ok()) << till.error();
    digest = sale::testing::fnv1a(digest, sale::testing::digest_text(*till));

    // The order as the till's create stores it.
    json::array items;
    for (const auto& l : cart.lines) items.push_back(json::object{{"name", "Item"}, {"price", l.price}, {"quantity", l.quantity}});
    json::object order{{"items", items}, {"taxEnabled", cart.vat}, {"paymentMethod", i % 3 ? "cash" : "card"}};
    auto stored = sale::order_figures(order);
    ASSERT_TRUE(stored.ok() && *stored);
    sale::write_figures(order, **stored);
    ASSERT_EQ(cents(order.at("total")), till->total) << "cart " << i;

    auto figured = figured_sale(order);
    ASSERT_TRUE(figured.ok() && *figured);
    for (const char* type : {"FISCALINVOICE", "CREDITNOTE"}) {
      ReceiptInput in;
      in.private_key_pem = key;
      in.receipt_type = type;
      in.receipt_date = "2026-12-18T09:00:00";
      in.sale = *figured;
      auto built = build_fdms_receipt(in);
      ASSERT_TRUE(built.ok()) << built.error();
      const std::int64_t sign = std::string(type) == "CREDITNOTE" ? -1 : 1;
      ASSERT_EQ(sums(json::value(built->receipt)), expected(sign * till->total, sign * till->tax)) << "cart " << i << " " << type;
      if (sign > 0) add_sale_counters(counters, "USD", built->taxes, built->money_lines);
      else add_credit_note_counters(counters, "USD", built->taxes, built->money_lines);
    }
    // The ledger posts the stored total, at cents.
    json::object entry_line = accounting::journal_line("1000", "Cash on hand", accounting::pos_order_total(order), 0);
    ASSERT_EQ(cents(entry_line.at("debit")), till->total) << "cart " << i;
    sold += till->total;
    credited -= till->total;
    taxed += till->tax;
  }
  EXPECT_EQ(digest, drawn.at("digest").to_number<std::uint32_t>()) << "not the carts the till was checked on";
  std::map<std::string, std::int64_t> by_type;
  for (const auto& c : counters) by_type[c.type] += cents(c.value);
  EXPECT_EQ(by_type["SaleByTax"], sold);
  EXPECT_EQ(by_type["CreditNoteByTax"], credited);
  EXPECT_EQ(by_type["SaleTaxByTax"], taxed);
  EXPECT_EQ(by_type["CreditNoteTaxByTax"], -taxed);
  EXPECT_EQ(by_type["BalanceByMoneyType"], 0);
}

}  // namespace
}  // namespace vk::fiscal::testing
