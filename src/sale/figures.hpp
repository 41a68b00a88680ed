// The money of one sale from the till, worked out once: every line's amount,
// the subtotal, the VAT and the total, and each line's share of the VAT.
// The order stores these, the fiscal receipt is made of them (its lines, tax
// line, total and payment), the day's counters add the receipt's own lines
// and the ledger posts the stored total, so all of them agree to the cent.
// The till's page works its totals out by the same rule (both are checked
// against tests/fixtures/sale_figures_cases.json).
//
// All amounts are whole cents. A line's amount is its price times its
// quantity, rounded to cents on that product's decimal form (15 significant
// digits, halves away from zero), so 1.005 makes 1.01 as the page shows it.
// VAT is 15.5 % of the subtotal, rounded once, halves away from zero; it is
// shared out over the lines in proportion to their amounts, each line taking
// the whole cents of its share and the cents left over going to the lines
// with the largest remainders (the earlier line first on a tie).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"

namespace vk::sale {

// The till's one VAT rate, in tenths of a percent.
inline constexpr std::int64_t kVatPermille = 155;
inline constexpr double kVatPercent = 15.5;

struct SaleLine {
  double price = 0;
  double quantity = 0;
};

struct LineFigures {
  std::int64_t amount = 0;  // price times quantity
  std::int64_t vat = 0;     // the line's share of the sale's VAT
  std::int64_t with_vat() const { return amount + vat; }
};

struct SaleFigures {
  bool vat = false;
  std::vector<LineFigures> lines;
  std::int64_t subtotal = 0;
  std::int64_t tax = 0;
  std::int64_t total = 0;
};

// The whole cents of an amount, on its decimal form as above.
std::int64_t amount_cents(double amount);
// Cents as the number stored and shown: 809 is 8.09.
double in_dollars(std::int64_t cents);

// Prices at least 0 and quantities above 0, each line and the subtotal at
// most json::kLargestAmount: else "Invalid order payload" for a line that
// is not a sale, and json::kAmountTooLarge for a figure beyond that.
Result<SaleFigures> sale_figures(const std::vector<SaleLine>& lines, bool vat);

// The key of an order saved by the till that holds its VAT switch: such an
// order's money is its lines' figures, whatever figures it was sent with.
inline constexpr const char* kVatSwitchKey = "taxEnabled";

// The lines of an order's `items`: `price` and `quantity` JSON numbers,
// else "Invalid order payload". An absent `items` is an empty sale.
Result<std::vector<SaleLine>> order_lines(const json::object& order);
// The figures of an order saved with its VAT switch (a JSON bool under
// kVatSwitchKey); none for any other order, whose money is what it stores.
Result<std::optional<SaleFigures>> order_figures(const json::object& order);
// Writes the figures into the order: `subtotal`, `tax` and `total`, and each
// item's `lineTotal` (the amount before VAT).
void write_figures(json::object& order, const SaleFigures& figures);

}  // namespace vk::sale
