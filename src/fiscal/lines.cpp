/*
 * Turns loosely typed JSON into receipt items and payments, and these into the line, tax and
 * payment parts of a receipt. The order matters: receipt_lines_to_json settles each line's tax id
 * and signed total, receipt_taxes groups those written lines, and receipt_total adds up either the
 * lines or the tax lines. Entries lacking a required member are dropped without an error, so a
 * result can be shorter than its input.
 */
#include "fiscal/lines.hpp"

#include <cmath>

#include "fiscal/read.hpp"

namespace vk::fiscal {

// Halves go away from zero on both sides, 0.125 to 0.13 and -0.125 to -0.13, so a credit note
// mirrors its sale to the cent.
double round_cents(double x) { return std::round(x * 100.0) / 100.0; }

double receipt_sign(const std::string& receipt_type) { return receipt_type == "CREDITNOTE" ? -1.0 : 1.0; }

namespace {

std::optional<ReceiptItem> read_line_basics(const json::value& v) {
  auto name = member_text(v, "name");
  auto price = member_number(v, "price");
  auto quantity = member_number(v, "quantity");
  if (!name || !price || !quantity) return std::nullopt;
  // The percent and HS code stay unset here; a caller that wants them fills them in, and otherwise
  // the defaults apply when the lines are written.
  return ReceiptItem{std::move(*name), *price, *quantity, std::nullopt, std::nullopt};
}

// The first entry with the percent whose taxID is a whole number.
std::optional<std::int64_t> applicable_tax_id(const json::array* taxes, double percent) {
  if (!taxes) return std::nullopt;
  for (const auto& entry : *taxes) {
    if (!entry.is_object()) continue;
    auto p = member_number(entry, "taxPercent");
    if (!p || *p != percent) continue;
    if (auto id = member_whole(entry, "taxID")) return id;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ReceiptItem> read_receipt_item(const json::value& v, bool tax_enabled) {
  auto item = read_line_basics(v);
  if (!item) return std::nullopt;
  item->tax_percent = member_number(v, "taxPercent");
  item->hs_code = member_text(v, "hsCode");
  // An explicit 0, not an unset percent: unset would be taxed at the default 15.5 % later on.
  if (!tax_enabled) item->tax_percent = 0.0;
  return item;
}

std::optional<ReceiptItem> read_order_item(const json::value& v) { return read_line_basics(v); }

std::optional<FiscalPayment> read_payment(const json::value& v) {
  auto method = member_text(v, "method");
  auto amount = member_number(v, "amount");
  if (!method || !amount) return std::nullopt;
  return FiscalPayment{std::move(*method), *amount};
}

std::vector<ReceiptItem> collect_sale_items(const json::array& items, bool tax_enabled) {
  std::vector<ReceiptItem> out;
  for (const auto& v : items)
    if (auto item = read_receipt_item(v, tax_enabled)) out.push_back(std::move(*item));
  return out;
}

// These items carry no percent, so the written lines get the default 15.5 % and tax id 515.
std::vector<ReceiptItem> collect_credit_note_items(const json::array& items) {
  std::vector<ReceiptItem> out;
  for (const auto& v : items)
    if (auto item = read_order_item(v)) out.push_back(std::move(*item));
  return out;
}

std::vector<FiscalPayment> read_payments(const json::array& payments) {
  std::vector<FiscalPayment> out;
  for (const auto& v : payments)
    if (auto p = read_payment(v)) out.push_back(std::move(*p));
  return out;
}

std::vector<ReceiptItem> collect_credited_items(const json::object& order) {
  std::vector<ReceiptItem> out;
  // The presence of the stored array decides. Even if none of its lines can be read, the result is
  // returned empty and the order's own items are not consulted.
  if (const json::array* lines = member_array(order, kFiscalLinesKey)) {
    for (const auto& line : *lines) {
      auto name = member_text(line, "receiptLineName");
      auto price = member_number(line, "receiptLinePrice");
      auto quantity = member_number(line, "receiptLineQuantity");
      if (!name || !price || !quantity) continue;
      // receipt_lines_to_json leaves the percent out of an untaxed line, so a missing one has to
      // be read back as 0; left unset it would be reversed at 15.5 %. The stored price and
      // quantity are written without the sign, so the new receipt can apply its own.
      out.push_back({std::move(*name), *price, *quantity, member_number(line, "taxPercent").value_or(0.0),
                     member_text(line, "receiptLineHSCode")});
    }
    return out;
  }
  if (const json::array* items = member_array(order, "items")) {
    for (const auto& v : *items) {
      auto item = read_order_item(v);
      if (!item) continue;
      item->tax_percent = member_number(v, "taxPercent");
      item->hs_code = member_text(v, "hsCode");
      out.push_back(std::move(*item));
    }
  }
  return out;
}

std::int64_t line_tax_id(const std::optional<double>& tax_percent, const json::array* applicable_taxes) {
  // Tested before the default is filled in, so that an explicit 0 stays apart from a missing
  // percent, which becomes 15.5 and yields 515.
  if (tax_percent && *tax_percent == 0.0) return 2;
  const double p = tax_percent.value_or(kDefaultTaxPercent);
  if (std::fabs(p - 5.0) < 0.001) return 514;
  if (std::fabs(p - 15.5) < 0.001) return 515;
  // The table is searched by exact equality, so a percent within 0.001 of 15 is first snapped to
  // 15. A percent such as 14 is looked up as it stands and ends at 515 when no entry has it.
  const double wanted = std::fabs(p - 15.0) < 0.001 ? 15.0 : p;
  return applicable_tax_id(applicable_taxes, wanted).value_or(515);
}

json::array receipt_lines_to_json(const std::vector<ReceiptItem>& items, double sign,
                                  const json::array* applicable_taxes) {
  json::array lines;
  std::int64_t n = 0;
  for (const auto& item : items) {
    const double p = item.tax_percent.value_or(kDefaultTaxPercent);
    json::object line;
    line["receiptLineType"] = "Sale";
    line["receiptLineNo"] = ++n;
    line["receiptLineHSCode"] = item.hs_code.value_or(kDefaultHsCode);
    line["receiptLineName"] = item.name;
    line["receiptLinePrice"] = item.price;
    line["receiptLineQuantity"] = item.quantity;
    // Only the total takes the sign: 3 at 2.50 on a credit note keeps price 2.5 and quantity 3,
    // with a total of -7.5.
    line["receiptLineTotal"] = round_cents(item.price * item.quantity) * sign;
    line["taxID"] = line_tax_id(item.tax_percent, applicable_taxes);
    if (p > 0) line["taxPercent"] = p;
    lines.emplace_back(std::move(line));
  }
  return lines;
}

// Works on the written line objects, so the tax lines follow the ids and percents the receipt
// really shows. Lines share a group when both id and percent agree, and a missing percent matches
// only another missing one.
std::vector<ReceiptTax> receipt_taxes(const json::array& lines, bool tax_inclusive, double sign) {
  struct Group {
    std::int64_t tax_id;
    std::optional<double> percent;
    double amount;
  };
  std::vector<Group> groups;
  for (const auto& line : lines) {
    const std::int64_t id = member_whole(line, "taxID").value_or(515);
    const std::optional<double> percent = member_number(line, "taxPercent");
    const double total = member_number(line, "receiptLineTotal").value_or(0.0);
    Group* found = nullptr;
    for (auto& g : groups)
      if (g.tax_id == id && g.percent.has_value() == percent.has_value() && (!percent || *g.percent == *percent)) {
        found = &g;
        break;
      }
    if (found) found->amount += total;
    else groups.push_back({id, percent, total});
  }
  std::vector<ReceiptTax> taxes;
  for (const auto& g : groups) {
    const double p = g.percent.value_or(0.0);
    // The line totals already carry the sign. It is taken off here and put back once at the end,
    // as multiplying again would turn a credit note positive.
    const double a = std::fabs(g.amount);
    const double c = round_cents(a);
    double tax = 0;
    double sales = 0;
    if (tax_inclusive) {
      // The tax contained in the price: 115.50 at 15.5 % gives 115.5 - 115.5 / 1.155 = 15.50, and
      // the sales amount stays 115.50.
      tax = p != 0 ? round_cents(a - a / (p / 100.0 + 1.0)) : 0.0;
      sales = c;
    } else {
      // The tax comes on top of the rounded net amount: 100.00 at 15.5 % gives 15.50, and a sales
      // amount of 115.50.
      tax = p != 0 ? round_cents((p / 100.0) * c) : 0.0;
      sales = round_cents(c + std::fabs(tax));
    }
    taxes.push_back({g.percent, g.tax_id, round_cents(tax * sign), round_cents(sales * sign)});
  }
  return taxes;
}

// Without included tax the line totals are net, so the tax lines' gross amounts are added instead:
// a line of 100.00 at 15.5 % totals 115.50. The final rounding removes the small errors of adding
// doubles.
double receipt_total(const json::array& lines, const std::vector<ReceiptTax>& taxes, bool tax_inclusive) {
  double sum = 0;
  if (tax_inclusive) {
    for (const auto& line : lines) sum += member_number(line, "receiptLineTotal").value_or(0.0);
  } else {
    for (const auto& t : taxes) sum += t.sales_amount_with_tax;
  }
  return round_cents(sum);
}

// The incoming sign is ignored: 20 and -20 both become 20 on a sale and -20 on a credit note.
std::vector<ReceiptPayment> receipt_payment_amounts(const std::vector<FiscalPayment>& payments, double sign) {
  std::vector<ReceiptPayment> out;
  for (const auto& p : payments)
    out.push_back({p.method == "card" ? 1 : 0, round_cents(std::fabs(p.amount)) * sign});
  return out;
}

json::array receipt_tax_to_json(const std::vector<ReceiptTax>& taxes) {
  json::array out;
  for (const auto& t : taxes) {
    json::object o;
    o["taxID"] = t.tax_id;
    o["taxAmount"] = t.tax_amount;
    o["salesAmountWithTax"] = t.sales_amount_with_tax;
    // Left out for an untaxed group, just as its lines carry no percent.
    if (t.tax_percent) o["taxPercent"] = *t.tax_percent;
    out.emplace_back(std::move(o));
  }
  return out;
}

json::array receipt_payment_to_json(const std::vector<ReceiptPayment>& payments) {
  json::array out;
  for (const auto& p : payments) {
    json::object o;
    o["moneyTypeCode"] = p.money_type_code;
    o["paymentAmount"] = p.payment_amount;
    out.emplace_back(std::move(o));
  }
  return out;
}

}  // namespace vk::fiscal
