// The receipt document: line tax ids, tax lines, totals, payment lines, the
// readers of the commands' items and payments, and the receipt's JSON.
#include <gtest/gtest.h>

#include "fiscal/fiscal_harness.hpp"
#include "fiscal/receipt.hpp"

namespace vk::fiscal {
namespace {

using testing::test_key_pem;
using testing::str;
using testing::text;

const std::string& key() {
  static const std::string k = test_key_pem();
  return k;
}

ReceiptInput input(std::vector<ReceiptItem> items, std::vector<FiscalPayment> payments, bool inclusive = true,
                   const char* type = "FISCALINVOICE") {
  ReceiptInput in;
  in.device_id = 321;
  in.private_key_pem = key();
  in.receipt_counter = 1;
  in.receipt_global_no = 85;
  in.invoice_no = "INV-1";
  in.tax_inclusive = inclusive;
  in.items = std::move(items);
  in.payments = std::move(payments);
  in.receipt_date = "2025-03-14T10:22:05";
  in.receipt_type = type;
  return in;
}

std::string taxes_text(const BuiltReceipt& b) { return text(b.receipt.at("receiptTaxes")); }

TEST(Receipt, WorkedFiguresInclusiveExclusiveAndCredit) {
  auto inclusive = build_fdms_receipt(input({{"Tea", 10, 1, std::nullopt, std::nullopt}}, {{"cash", 11.55}}));
  ASSERT_TRUE(inclusive.ok()) << inclusive.error();
  EXPECT_EQ(taxes_text(*inclusive), R"([{"salesAmountWithTax":10.0,"taxAmount":1.34,"taxID":515,"taxPercent":15.5}])");
  EXPECT_EQ(text(inclusive->receipt.at("receiptTotal")), "10.0");

  auto exclusive = build_fdms_receipt(input({{"Tea", 10, 2, 15.5, std::nullopt}}, {}, false));
  EXPECT_EQ(taxes_text(*exclusive), R"([{"salesAmountWithTax":23.1,"taxAmount":3.1,"taxID":515,"taxPercent":15.5}])");
  EXPECT_EQ(exclusive->total, 23.1);

  auto credit = build_fdms_receipt(
      input({{"Tea", 10, 1, std::nullopt, std::nullopt}}, {{"cash", 11.55}}, true, "CREDITNOTE"));
  EXPECT_EQ(taxes_text(*credit),
            R"([{"salesAmountWithTax":-10.0,"taxAmount":-1.34,"taxID":515,"taxPercent":15.5}])");
  EXPECT_EQ(text(credit->receipt.at("receiptPayments")), R"([{"moneyTypeCode":0,"paymentAmount":-11.55}])");
  const auto& line = credit->receipt.at("receiptLines").at(0);
  EXPECT_EQ(text(line), R"({"receiptLineHSCode":"04021099","receiptLineName":"Tea","receiptLineNo":1,)"
                        R"("receiptLinePrice":10.0,"receiptLineQuantity":1.0,"receiptLineTotal":-10.0,)"
                        R"("receiptLineType":"Sale","taxID":515,"taxPercent":15.5})");
  EXPECT_EQ(credit->total, -10.0);
}

TEST(Receipt, GroupsTaxLinesInOrderOfFirstAppearance) {
  std::vector<ReceiptItem> items = {{"A", 10, 2, 15.5, std::nullopt},
                                    {"B", 3, 1, std::nullopt, std::nullopt},
                                    {"C", 5, 1, 0.0, std::nullopt}};
  auto sale = build_fdms_receipt(input(items, {}));
  EXPECT_EQ(taxes_text(*sale), R"([{"salesAmountWithTax":23.0,"taxAmount":3.09,"taxID":515,"taxPercent":15.5},)"
                               R"({"salesAmountWithTax":5.0,"taxAmount":0.0,"taxID":2}])");
  EXPECT_EQ(sale->total, 28.0);
  auto exclusive = build_fdms_receipt(input(items, {}, false));
  EXPECT_EQ(taxes_text(*exclusive), R"([{"salesAmountWithTax":26.57,"taxAmount":3.57,"taxID":515,"taxPercent":15.5},)"
                                    R"({"salesAmountWithTax":5.0,"taxAmount":0.0,"taxID":2}])");
  EXPECT_EQ(exclusive->total, 31.57);
  // Percents mapped to one id but not equal make two tax lines.
  auto near = build_fdms_receipt(input({{"A", 1, 1, 15.5, std::nullopt}, {"B", 1, 1, 15.50001, std::nullopt}}, {}));
  EXPECT_EQ(near->taxes.size(), 2u);
  EXPECT_EQ(near->taxes[1].tax_id, 515);
}

TEST(Receipt, TaxIdOfALine) {
  auto taxes = json::parse(R"([{"taxPercent":15,"taxID":1.0},{"taxPercent":15,"taxID":1},{"taxPercent":14,"taxID":9},
                               "junk",{"taxPercent":14.9995,"taxID":8}])")->get_array();
  struct Case {
    std::optional<double> percent;
    bool with_list;
    std::int64_t id;
  } cases[] = {{0.0, true, 2},        {-0.0, true, 2},      {std::nullopt, true, 515}, {5.0004, true, 514},
               {15.4995, true, 515},  {15.0, true, 1},      {15.0, false, 515},        {14.9995, true, 1},
               {15.0005, true, 1},    {14.0, true, 9},      {13.0, true, 515},         {-3.0, true, 515}};
  for (const auto& c : cases)
    EXPECT_EQ(line_tax_id(c.percent, c.with_list ? &taxes : nullptr), c.id) << c.percent.value_or(-1);
}

TEST(Receipt, RoundsLineTotalsAndPaymentsOnTheDouble) {
  auto r = build_fdms_receipt(input({{"A", 2.675, 1, std::nullopt, std::nullopt}, {"B", 1.005, 1, 0.0, ""}},
                                    {{"card", -12.345}, {"Card", 2.005}, {"CARD", 1.005}}));
  const auto& lines = r->receipt.at("receiptLines").as_array();
  EXPECT_EQ(text(lines[0].at("receiptLineTotal")), "2.68");
  EXPECT_EQ(text(lines[1].at("receiptLineTotal")), "1.0");
  EXPECT_EQ(str(lines[1], "receiptLineHSCode"), "");
  EXPECT_EQ(lines[1].as_object().count("taxPercent"), 0u);
  EXPECT_EQ(text(r->receipt.at("receiptPayments")),
            R"([{"moneyTypeCode":1,"paymentAmount":12.35},{"moneyTypeCode":0,"paymentAmount":2.01},)"
            R"({"moneyTypeCode":0,"paymentAmount":1.0}])");
  auto credit = build_fdms_receipt(input({{"A", 2.675, 1, std::nullopt, std::nullopt}}, {}, true, "CREDITNOTE"));
  EXPECT_EQ(text(credit->receipt.at("receiptLines").at(0).at("receiptLineTotal")), "-2.68");
  // Tax-inclusive totals add the lines: 8.97 + 1.03.
  auto sum = build_fdms_receipt(input({{"A", 8.97, 1, std::nullopt, std::nullopt}, {"B", 1.03, 1, 0.0, std::nullopt}}, {}));
  EXPECT_EQ(sum->total, 10.0);
}

TEST(Receipt, DocumentKeysAndTheSignatureOverItsText) {
  auto in = input({{"Tea", 10, 1, std::nullopt, "1234"}}, {{"cash", 10}}, true, "CREDITNOTE");
  in.receipt_notes = "";
  in.credit_note = CreditNoteReference{std::nullopt, 321, 84, 12};
  in.previous_receipt_hash = "PREV";
  auto r = build_fdms_receipt(in);
  ASSERT_TRUE(r.ok());
  json::object shown = r->receipt;
  shown["receiptDeviceSignature"] = "SIG";
  EXPECT_EQ(text(shown),
            R"({"creditDebitNote":{"deviceID":321,"fiscalDayNo":12,"receiptGlobalNo":84,"receiptID":null},)"
            R"("invoiceNo":"INV-1","receiptCounter":1,"receiptCurrency":"USD","receiptDate":"2025-03-14T10:22:05",)"
            R"("receiptDeviceSignature":"SIG","receiptGlobalNo":85,"receiptLines":[{"receiptLineHSCode":"1234",)"
            R"("receiptLineName":"Tea","receiptLineNo":1,"receiptLinePrice":10.0,"receiptLineQuantity":1.0,)"
            R"("receiptLineTotal":-10.0,"receiptLineType":"Sale","taxID":515,"taxPercent":15.5}],)"
            R"("receiptLinesTaxInclusive":true,"receiptNotes":"","receiptPayments":[{"moneyTypeCode":0,)"
            R"("paymentAmount":-10.0}],"receiptPrintForm":"Receipt48","receiptTaxes":[{"salesAmountWithTax":-10.0,)"
            R"("taxAmount":-1.34,"taxID":515,"taxPercent":15.5}],"receiptTotal":-10.0,"receiptType":"CREDITNOTE"})");
  const std::string signed_text = "321CREDITNOTEUSD852025-03-14T10:22:05-100015.50-134-1000PREV";
  EXPECT_TRUE(testing::verifies(signed_text, r->signature.signature, key()));
  auto wrong = in;
  wrong.private_key_pem = "nope";
  EXPECT_EQ(build_fdms_receipt(wrong).error().rfind("Invalid private key: ", 0), 0u);
}

TEST(Receipt, DatedNowWithoutMilliseconds) {
  auto in = input({}, {});
  in.receipt_date.reset();
  auto r = build_fdms_receipt(in);
  ASSERT_EQ(r->receipt_date.size(), 19u);
  EXPECT_EQ(r->receipt_date[10], 'T');
  EXPECT_EQ(r->total, 0.0);
  EXPECT_EQ(strip_zero_millis("2024-05-01T08:30:00.000Z"), "2024-05-01T08:30:00");
  EXPECT_EQ(strip_zero_millis("a.000Zb.000Z"), "ab");
  EXPECT_EQ(strip_zero_millis("2024-05-01T08:30:00.123Z"), "2024-05-01T08:30:00.123Z");
}

TEST(ReceiptReaders, KeepOnlyLinesAndPaymentsOfTheRightTypes) {
  auto items = json::parse(R"([{"name":"A","price":"12.50","quantity":1},
                               {"name":"B","price":2,"quantity":1,"taxPercent":15.5,"hsCode":7},
                               {"price":1,"quantity":1},
                               {"name":"C","price":1.5,"quantity":-2,"taxPercent":null,"hsCode":"99"}, 5])")
                   ->get_array();
  auto on = collect_sale_items(items, true);
  ASSERT_EQ(on.size(), 2u);
  EXPECT_EQ(on[0].name, "B");
  EXPECT_EQ(on[0].tax_percent, 15.5);
  EXPECT_FALSE(on[0].hs_code);
  EXPECT_FALSE(on[1].tax_percent);
  EXPECT_EQ(on[1].hs_code, "99");
  auto off = collect_sale_items(items, false);
  EXPECT_EQ(off[0].tax_percent, 0.0);
  EXPECT_EQ(off[1].tax_percent, 0.0);
  auto order = collect_credit_note_items(items);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_FALSE(order[0].tax_percent);
  EXPECT_FALSE(order[1].hs_code);

  auto payments = read_payments(
      json::parse(R"([{"method":"cash","amount":null},{"method":"card","amount":5},{"amount":1},{"method":"x","amount":-1.5}])")
          ->get_array());
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_EQ(payments[0].method, "card");
  EXPECT_EQ(payments[1].amount, -1.5);
}

TEST(ReceiptReaders, CreditedLinesKeepTheSalesPercentages) {
  auto order = json::parse(R"({"items":[{"name":"A","price":1,"quantity":1}],
      "fiscalReceiptLines":[{"receiptLineName":"A","receiptLinePrice":10.0,"receiptLineQuantity":1.0,"taxID":2,
                              "receiptLineHSCode":"04021099"},
                             {"receiptLineName":"B","receiptLinePrice":3.0,"receiptLineQuantity":2.0,"taxID":515,
                              "taxPercent":15.5,"receiptLineHSCode":"1"}]})")
                   ->get_object();
  auto items = collect_credited_items(order);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].tax_percent, 0.0);
  EXPECT_EQ(items[1].tax_percent, 15.5);
  EXPECT_EQ(items[1].hs_code, "1");
  // Without the receipt's lines, the order's own lines and their percent.
  order.erase("fiscalReceiptLines");
  order["items"] = json::parse(R"([{"name":"A","price":1,"quantity":1,"taxPercent":0},{"name":"B","price":1,"quantity":1}])")
                       ->get_array();
  items = collect_credited_items(order);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].tax_percent, 0.0);
  EXPECT_FALSE(items[1].tax_percent);
}

}  // namespace
}  // namespace vk::fiscal
