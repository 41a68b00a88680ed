/*
 * Turns a stored order into the lines, tax line and payment of a fiscal receipt. figured_sale
 * reads the order once, and the other functions derive their parts from that one record. Callers
 * should pass the same sign and tax list to each of them, so that the parts of one receipt agree.
 */
#include "fiscal/figured.hpp"

#include "fiscal/read.hpp"

namespace vk::fiscal {

namespace {

// Without VAT the tax id is looked up at 0 percent, although the receipt's lines and tax line then
// carry no percent at all.
std::optional<double> line_percent(const FiguredSale& s) {
  return s.figures.vat ? std::optional<double>(sale::kVatPercent) : std::optional<double>(0.0);
}

// Cents in the receipt's sign, never a negative zero.
double signed_amount(std::int64_t cents, double sign) { return sale::in_dollars(sign < 0 ? -cents : cents); }

}  // namespace

Result<std::optional<FiguredSale>> figured_sale(const json::object& order) {
  auto figures = sale::order_figures(order);
  if (!figures) return std::move(figures).take_error();
  // An order without such figures is a success holding nothing, distinct from the failure above.
  if (!*figures) return std::optional<FiguredSale>();
  FiguredSale out;
  out.figures = std::move(**figures);
  if (const json::array* items = member_array(order, "items")) {
    // An item with missing members still yields a line with defaults. Skipping it would shift
    // later items against the figures, which are matched by index.
    for (const json::value& item : *items) {
      ReceiptItem line;
      line.name = member_text(item, "name").value_or("Item");
      line.price = member_number(item, "price").value_or(0.0);
      line.quantity = member_number(item, "quantity").value_or(0.0);
      line.hs_code = member_text(item, "hsCode");
      out.items.push_back(std::move(line));
    }
  }
  out.method = member_text(order, "paymentMethod").value_or("cash");
  return std::optional<FiguredSale>(std::move(out));
}

json::array figured_lines_to_json(const FiguredSale& s, double sign, const json::array* applicable_taxes) {
  json::array lines;
  const std::optional<double> percent = line_percent(s);
  const std::int64_t tax_id = line_tax_id(percent, applicable_taxes);
  for (std::size_t i = 0; i < s.items.size() && i < s.figures.lines.size(); ++i) {
    const ReceiptItem& item = s.items[i];
    const sale::LineFigures& f = s.figures.lines[i];
    json::object line;
    line["receiptLineType"] = "Sale";
    line["receiptLineNo"] = static_cast<std::int64_t>(i + 1);
    line["receiptLineHSCode"] = item.hs_code.value_or(kDefaultHsCode);
    line["receiptLineName"] = item.name;
    // The unit price stays unsigned even on a credit note; only the total takes the sign. With VAT
    // on, 2,310 cents over a quantity of 3 gives 7.70.
    line["receiptLinePrice"] = s.figures.vat ? sale::in_dollars(f.with_vat()) / item.quantity : item.price;
    line["receiptLineQuantity"] = item.quantity;
    line["receiptLineTotal"] = signed_amount(f.with_vat(), sign);
    line["taxID"] = tax_id;
    if (s.figures.vat) line["taxPercent"] = sale::kVatPercent;
    lines.emplace_back(std::move(line));
  }
  return lines;
}

std::vector<ReceiptTax> figured_taxes(const FiguredSale& s, double sign, const json::array* applicable_taxes) {
  if (s.figures.lines.empty()) return {};
  ReceiptTax tax;
  if (s.figures.vat) tax.tax_percent = sale::kVatPercent;
  // One VAT switch covers the whole order, so a single tax line is enough.
  tax.tax_id = line_tax_id(line_percent(s), applicable_taxes);
  tax.tax_amount = signed_amount(s.figures.tax, sign);
  tax.sales_amount_with_tax = signed_amount(s.figures.total, sign);
  return {tax};
}

std::vector<ReceiptPayment> figured_payments(const FiguredSale& s, double sign) {
  // Only the exact text "card" gives type 1; any other method counts as 0.
  return {ReceiptPayment{s.method == "card" ? 1 : 0, signed_amount(s.figures.total, sign)}};
}

}  // namespace vk::fiscal
