// The fiscal receipt of a sale from the till: made of the figures its order
// stores (sale/figures.hpp), so that the receipt's lines add up to its
// total, its one tax line carries the order's VAT, its one payment is the
// total, and all of them are what the till asked and the order stored. A
// credit note carries the same figures negated.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "fiscal/lines.hpp"
#include "json/json.hpp"
#include "sale/figures.hpp"

namespace vk::fiscal {

struct FiguredSale {
  sale::SaleFigures figures;
  std::vector<ReceiptItem> items;  // one per line of the figures, in order
  std::string method;              // the order's payment method
};

// The figured sale of an order saved with its VAT switch; none for any other
// order. A line without a text name is named "Item".
Result<std::optional<FiguredSale>> figured_sale(const json::object& order);

// Per line: the price with its share of the VAT (the line's amount with VAT
// over its quantity), the line total with VAT, tax id 515 at 15.5 % with
// VAT on (2 without), in the receipt's sign.
json::array figured_lines_to_json(const FiguredSale& sale, double sign, const json::array* applicable_taxes);
// One tax line over every line (none for a sale of no lines): the sale's VAT
// and its total.
std::vector<ReceiptTax> figured_taxes(const FiguredSale& sale, double sign, const json::array* applicable_taxes);
// One payment of the total, money type 1 for "card".
std::vector<ReceiptPayment> figured_payments(const FiguredSale& sale, double sign);

}  // namespace vk::fiscal
