// A receipt's lines: the typed items and payments read from the commands'
// JSON, the tax id of each sale line, the tax lines grouped from the sale
// lines, the receipt total and the payment lines. All money is in doubles,
// rounded to cents as round(x * 100) / 100 with halves away from zero, and
// carries the receipt's sign (negative on a credit note).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace vk::fiscal {

struct ReceiptItem {
  std::string name;
  double price = 0;
  double quantity = 0;
  std::optional<double> tax_percent;
  std::optional<std::string> hs_code;
};

struct FiscalPayment {
  std::string method;
  double amount = 0;
};

struct ReceiptTax {
  std::optional<double> tax_percent;
  std::int64_t tax_id = 0;
  double tax_amount = 0;
  double sales_amount_with_tax = 0;
};

// A payment line of the receipt (`receiptPayments`).
struct ReceiptPayment {
  std::int64_t money_type_code = 0;  // 1 for "card", 0 otherwise
  double payment_amount = 0;
};

inline constexpr double kDefaultTaxPercent = 15.5;
inline constexpr const char* kDefaultHsCode = "04021099";

double round_cents(double x);
// -1 for exactly "CREDITNOTE", +1 for any other type.
double receipt_sign(const std::string& receipt_type);

// A sale line: `name` a text, `price` and `quantity` numbers; `taxPercent`
// when a number, `hsCode` when a text; with tax switched off the percent is
// 0 whatever the line says.
std::optional<ReceiptItem> read_receipt_item(const json::value& v, bool tax_enabled);
// A stored order line: name, price and quantity only.
std::optional<ReceiptItem> read_order_item(const json::value& v);
std::optional<FiscalPayment> read_payment(const json::value& v);
std::vector<ReceiptItem> collect_sale_items(const json::array& items, bool tax_enabled);
std::vector<ReceiptItem> collect_credit_note_items(const json::array& items);
std::vector<FiscalPayment> read_payments(const json::array& payments);

// The key of a POS order that keeps the lines of its fiscal receipt, so that
// a credit note can reverse them at the percentages the sale was taxed at.
inline constexpr const char* kFiscalLinesKey = "fiscalReceiptLines";
// The lines a credit note reverses: the sale's stored receipt lines (a line
// without a percent was taxed at 0 %), else the order's own lines with the
// `taxPercent` and `hsCode` they carry (15.5 % when they carry none).
std::vector<ReceiptItem> collect_credited_items(const json::object& order);

// The tax id of a line: 2 for an explicit 0 %, 514 for 5 %, 515 for 15.5 %,
// else the `applicableTaxes` entry with that percent (15 % matched exactly
// as 15), else 515.
std::int64_t line_tax_id(const std::optional<double>& tax_percent, const json::array* applicable_taxes);

// The line objects of `receiptLines`, in item order.
json::array receipt_lines_to_json(const std::vector<ReceiptItem>& items, double sign,
                                  const json::array* applicable_taxes);
// The tax lines of the written line objects, in order of first appearance.
std::vector<ReceiptTax> receipt_taxes(const json::array& lines, bool tax_inclusive, double sign);
double receipt_total(const json::array& lines, const std::vector<ReceiptTax>& taxes, bool tax_inclusive);
std::vector<ReceiptPayment> receipt_payment_amounts(const std::vector<FiscalPayment>& payments, double sign);

json::array receipt_tax_to_json(const std::vector<ReceiptTax>& taxes);
json::array receipt_payment_to_json(const std::vector<ReceiptPayment>& payments);

}  // namespace vk::fiscal
