/*
 * Turns the lines of a sale into whole cents: amounts, subtotal, VAT, total and each line's part
 * of the VAT. `order_figures` takes the path from a stored order through `order_lines` to
 * `sale_figures`, and `write_figures` puts the result back into an order. Doubles are used for
 * input and output, while the sums and the VAT are worked out in integers so that the parts add up
 * exactly. Lines keep their position throughout, which is what links a figure to its item.
 */
#include "sale/figures.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string_view>

#include "json/amounts.hpp"

namespace vk::sale {

namespace {

constexpr const char* kInvalidOrder = "Invalid order payload";

// The VAT of a subtotal of cents, rounded once, halves away from zero; in
// two steps so that no product leaves the 64-bit range.
std::int64_t vat_of(std::int64_t subtotal) {
  const std::int64_t q = subtotal / 1000;
  const std::int64_t r = subtotal % 1000;
  // Adding 500 before the division rounds to the nearest cent, which suits the subtotals of
  // `sale_figures` because they are never negative. For 12345 cents, q is 12 and r is 345: 1860
  // plus 53975 / 1000 = 53 makes 1913.
  return q * kVatPermille + (r * kVatPermille + 500) / 1000;
}

// The tax shared out over the lines, in proportion to their amounts.
void share_vat(SaleFigures& f) {
  // `left` starts as the whole tax and loses each line's rounded-down share. Three lines of 100
  // cents have a tax of 47: each takes 15 with remainder 500, and the 2 cents left make the shares
  // 16, 16 and 15.
  std::int64_t left = f.tax;
  std::vector<std::int64_t> remainder(f.lines.size());
  for (std::size_t i = 0; i < f.lines.size(); ++i) {
    const std::int64_t a = f.lines[i].amount;
    // a * 155 / 1000 in parts, as vat_of does.
    f.lines[i].vat = a / 1000 * kVatPermille + a % 1000 * kVatPermille / 1000;
    // Whole thousands times the rate divide evenly, so only the last three digits of the amount
    // can leave a remainder.
    remainder[i] = a % 1000 * kVatPermille % 1000;
    left -= f.lines[i].vat;
  }
  std::vector<std::size_t> order(f.lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indexes are sorted, not the lines, so the lines keep their order. The sort has to be stable
  // for equal remainders to favour the earlier line.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
  for (std::size_t k = 0; left > 0 && k < order.size(); ++k, --left) ++f.lines[order[k]].vat;
}

std::optional<double> number_at(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->to_number<double>();
}

}  // namespace

std::int64_t amount_cents(double amount) {
  if (!std::isfinite(amount)) return 0;
  // The shortest digits that read back as the amount, in fixed notation.
  char buf[400];
  // The buffer holds the longest fixed form of a double, which runs to over 300 digits. The sign
  // is taken off first and put back at the end, so negative amounts round away from zero too.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(amount), std::chars_format::fixed);
  if (ec != std::errc()) return 0;
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  std::int64_t cents = 0;
  for (char c : whole) cents = cents * 10 + (c - '0');
  // Exactly two decimals are taken, with zeros for missing ones: 8.5 goes 8, 85, 850.
  for (std::size_t i = 0; i < 2; ++i) cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  // The third decimal alone decides the rounding. 1.005 reads as "1" and "005", giving 100 and
  // then 101, although the binary value lies slightly below 1.005.
  if (fraction.size() > 2 && fraction[2] >= '5') ++cents;
  return amount < 0 ? -cents : cents;
}

double in_dollars(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

Result<SaleFigures> sale_figures(const std::vector<SaleLine>& lines, bool vat) {
  SaleFigures f;
  f.vat = vat;
  for (const SaleLine& line : lines) {
    // A price of zero is allowed for a free line, but a quantity of zero is not.
    if (!std::isfinite(line.price) || !std::isfinite(line.quantity) || line.price < 0 || line.quantity <= 0)
      return err(kInvalidOrder);
    const double amount = line.price * line.quantity;
    // The limits come before `amount_cents`, which builds its cents in a 64-bit integer.
    if (!json::amount_fits(line.price) || !json::amount_fits(line.quantity) || !json::amount_fits(amount))
      return err(json::kAmountTooLarge);
    f.lines.push_back({amount_cents(amount), 0});
    f.subtotal += f.lines.back().amount;
    // Checked after each line and not once at the end, so the running sum stops as soon as it
    // passes the limit.
    if (!json::amount_fits(in_dollars(f.subtotal))) return err(json::kAmountTooLarge);
  }
  // Without VAT the tax is 0, the total equals the subtotal and the lines keep the zero share they
  // were added with.
  f.tax = vat ? vat_of(f.subtotal) : 0;
  f.total = f.subtotal + f.tax;
  if (vat) share_vat(f);
  return f;
}

Result<std::vector<SaleLine>> order_lines(const json::object& order) {
  std::vector<SaleLine> out;
  const json::value* items = order.if_contains("items");
  // A null `items` counts as an empty sale, just like an absent one.
  if (!items || items->is_null()) return out;
  if (!items->is_array()) return err(kInvalidOrder);
  for (const json::value& item : items->get_array()) {
    if (!item.is_object()) return err(kInvalidOrder);
    auto price = number_at(item.get_object(), "price");
    auto quantity = number_at(item.get_object(), "quantity");
    if (!price || !quantity) return err(kInvalidOrder);
    // One bad item fails the whole order and none is skipped, so line i belongs to item i.
    // `write_figures` depends on that.
    out.push_back({*price, *quantity});
  }
  return out;
}

Result<std::optional<SaleFigures>> order_figures(const json::object& order) {
  const json::value* vat = order.if_contains(kVatSwitchKey);
  // Only a JSON bool counts as the switch, and false still yields figures, with no tax. None means
  // the order's stored money stands.
  if (!vat || !vat->is_bool()) return std::optional<SaleFigures>();
  auto lines = order_lines(order);
  if (!lines) return std::move(lines).take_error();
  auto figures = sale_figures(*lines, vat->get_bool());
  if (!figures) return std::move(figures).take_error();
  return std::optional<SaleFigures>(std::move(*figures));
}

void write_figures(json::object& order, const SaleFigures& figures) {
  order["subtotal"] = in_dollars(figures.subtotal);
  order["tax"] = in_dollars(figures.tax);
  order["total"] = in_dollars(figures.total);
  json::value* items = order.if_contains("items");
  // The three totals are already written at this point, so an order without an item list still
  // gets them.
  if (!items || !items->is_array()) return;
  auto& list = items->get_array();
  for (std::size_t i = 0; i < list.size() && i < figures.lines.size(); ++i)
    if (list[i].is_object()) list[i].get_object()["lineTotal"] = in_dollars(figures.lines[i].amount);
}

}  // namespace vk::sale
