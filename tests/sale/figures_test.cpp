// The sale figures against the cases the front end's till is checked
// against too, the random carts' digest among them.
#include <gtest/gtest.h>

#include <cmath>

#include "json/amounts.hpp"
#include "sale/figures.hpp"
#include "sale/sale_cases.hpp"

namespace vk::sale::testing {
namespace {

// Reads a JSON number as a double, whether it is written 5 or 5.5.
double num(const json::value& v) { return v.to_number<double>(); }

TEST(SaleFigures, EverySharedCaseGivesItsFigures) {
  const json::value doc = sale_cases();
  ASSERT_TRUE(doc.is_object()) << "fixture unreadable";
  const json::array& cases = doc.at("cases").get_array();
  // Keeps a fixture cut short by mistake from passing with hardly any cases.
  ASSERT_GE(cases.size(), 100u);
  for (const json::value& c : cases) {
    SCOPED_TRACE(std::string(c.at("name").get_string()));
    std::vector<SaleLine> lines;
    for (const auto& l : c.at("lines").get_array()) lines.push_back({num(l.at("price")), num(l.at("quantity"))});
    auto f = sale_figures(lines, c.at("vat").get_bool());
    ASSERT_TRUE(f.ok()) << f.error();
    // The figures are whole cents and are turned into dollars only for the comparison, which is
    // exact and allows no tolerance.
    EXPECT_EQ(in_dollars(f->subtotal), num(c.at("subtotal")));
    EXPECT_EQ(in_dollars(f->tax), num(c.at("tax")));
    EXPECT_EQ(in_dollars(f->total), num(c.at("total")));
    const json::array& amounts = c.at("lineAmounts").get_array();
    const json::array& vat = c.at("lineVat").get_array();
    ASSERT_EQ(f->lines.size(), amounts.size());
    // Adds up the lines' VAT in cents. The sum must equal the sale's tax to the cent, which
    // rounding each line on its own would not guarantee.
    std::int64_t shared = 0;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      EXPECT_EQ(in_dollars(f->lines[i].amount), num(amounts[i])) << "line " << i;
      EXPECT_EQ(in_dollars(f->lines[i].vat), num(vat[i])) << "line " << i;
      shared += f->lines[i].vat;
    }
    EXPECT_EQ(shared, f->tax);
  }
}

TEST(SaleFigures, TheRandomCartsGiveTheSharedDigest) {
  const json::value doc = sale_cases();
  ASSERT_TRUE(doc.is_object()) << "fixture unreadable";
  const json::value& drawn = doc.at("randomCarts");
  // The carts depend on the seed and on the order of the draws, so drawing anything more or in a
  // different order changes all that follow.
  CartDraw draw(static_cast<std::uint32_t>(drawn.at("seed").to_number<std::int64_t>()));
  std::uint32_t digest = kFnvStart;
  std::int64_t totals = 0;
  std::int64_t taxes = 0;
  for (std::int64_t n = drawn.at("count").to_number<std::int64_t>(); n > 0; --n) {
    const Cart cart = draw.cart();
    auto f = sale_figures(cart.lines, cart.vat);
    ASSERT_TRUE(f.ok()) << f.error();
    // Each cart continues the hash of those before it, so one digest covers every figure of all
    // carts in their order. A cart of 7.00 with 1.09 tax adds a text starting "700,109,809," and
    // then its lines' VAT. The two sums help to tell a wrong amount from a wrong split between
    // lines.
    digest = fnv1a(digest, digest_text(*f));
    totals += f->total;
    taxes += f->tax;
  }
  EXPECT_EQ(totals, drawn.at("totalCents").to_number<std::int64_t>());
  EXPECT_EQ(taxes, drawn.at("taxCents").to_number<std::int64_t>());
  EXPECT_EQ(digest, drawn.at("digest").to_number<std::uint32_t>());
}

TEST(SaleFigures, LinesThatAreNoSaleAndFiguresTooLargeAreRefused) {
  struct Case {
    std::vector<SaleLine> lines;
    const char* error;
  };
  const double nan = std::nan("");
  // Quantities of zero or less, negative prices and values that are not numbers are refused as a
  // bad payload. The size limit holds for the sum as well as for a line: two lines of 6e14 are
  // each allowed but make 1.2e15, beyond the 1e15 accepted below.
  const Case cases[] = {
      {{{1, 0}}, "Invalid order payload"},
      {{{1, -2}}, "Invalid order payload"},
      {{{-1, 2}}, "Invalid order payload"},
      {{{nan, 1}}, "Invalid order payload"},
      {{{1, nan}}, "Invalid order payload"},
      {{{1e15, 2}}, json::kAmountTooLarge},
      {{{6e14, 1}, {6e14, 1}}, json::kAmountTooLarge},
  };
  for (const Case& c : cases) {
    auto f = sale_figures(c.lines, true);
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(f.error(), c.error);
  }
  // The largest sale there may be keeps its VAT exact.
  auto largest = sale_figures({{1e15, 1}}, true);
  ASSERT_TRUE(largest.ok()) << largest.error();
  // 1e15 dollars are 1e17 cents, and 15.5% of that is 1.55e16. A double can't hold every whole
  // number of that size, so the cents need integers. The total with VAT may exceed 1e15, since the
  // limit is on the amount before tax.
  EXPECT_EQ(largest->tax, 15'500'000'000'000'000);
  EXPECT_EQ(largest->total, 115'500'000'000'000'000);
}

TEST(SaleFigures, AnOrderWithItsVatSwitchHasItsLinesFigures) {
  auto order = [](const char* text) { return json::parse(text).value().get_object(); };
  // The stored total of 9.5 is ignored: the lines make 7.00, the VAT of 1.085 rounds to 1.09, and
  // the total is 809 cents.
  auto till = order_figures(order(R"({"taxEnabled":true,"total":9.5,"items":[{"price":5.5,"quantity":1},{"price":1.5,"quantity":1}]})"));
  // The result has two layers: ok() tells that the order was valid, and the inner value is empty
  // when it carries no VAT switch.
  ASSERT_TRUE(till.ok() && *till);
  EXPECT_EQ((*till)->total, 809);
  // Without the switch the order's money is what it stores.
  auto other = order_figures(order(R"({"total":9.5,"items":[{"price":"5.5","quantity":1}]})"));
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(*other);
  // The switch counts by being present, so even false makes the items be checked. The same text
  // price that passed above without the switch is an error here.
  for (const char* bad : {R"({"taxEnabled":false,"items":[{"price":"5.5","quantity":1}]})",
                          R"({"taxEnabled":false,"items":[{"price":5.5}]})",
                          R"({"taxEnabled":false,"items":{"price":5.5,"quantity":1}})",
                          R"({"taxEnabled":false,"items":[7]})"}) {
    auto f = order_figures(order(bad));
    ASSERT_FALSE(f.ok()) << bad;
    EXPECT_EQ(f.error(), "Invalid order payload");
  }

  // The figures come from the earlier order, which has the same two prices, and are matched to the
  // items by position. The old subtotal of 1 is overwritten, each item gains a lineTotal, and
  // other fields such as the name stay.
  json::object written = order(R"({"taxEnabled":true,"subtotal":1,"items":[{"name":"Tea","price":5.5,"quantity":1},{"price":1.5,"quantity":1}]})");
  write_figures(written, **till);
  EXPECT_EQ(json::to_text(written),
            R"({"items":[{"lineTotal":5.5,"name":"Tea","price":5.5,"quantity":1},{"lineTotal":1.5,"price":1.5,"quantity":1}],"subtotal":7.0,"tax":1.09,"taxEnabled":true,"total":8.09})");
}

}  // namespace
}  // namespace vk::sale::testing
