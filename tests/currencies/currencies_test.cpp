// The device's currencies: seeding, creation with its rate step, updates,
// deletion, the rate table and conversion.
#include <gtest/gtest.h>

#include <filesystem>

#include "currencies/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Each test starts with a fresh harness and a signed-in owner. No currency is stored until a
// command seeds the defaults.
class Currencies : public ::testing::Test {
 protected:
  void SetUp() override { h.sign_up_owner(); }
  // Listing is not a neutral read: the first call seeds the four defaults, and some tests call
  // this for that effect alone. The codes come back in alphabetical order, unlike the stored
  // order.
  std::string codes() {
    std::string out;
    for (const auto& d : h.list("currencies_get_all_currencies_cmd")) out += str(d, "code") + " ";
    return out;
  }
  // Returns the whole reply text, so refusals can be compared as well as amounts. The amount is
  // pasted in as raw JSON.
  std::string convert(const std::string& amount, const std::string& from, const std::string& to) {
    return h.call("currencies_convert_currency_cmd",
                  R"({"amount":)" + amount + R"(,"fromCode":")" + from + R"(","toCode":")" + to + R"("})");
  }
  std::string rates() { return text(*json::find(h.ok("currencies_get_usd_exchange_rates_cmd"), "rates")); }
  // Reads the stored documents directly, without a command, so it does not seed. An unknown code
  // gives an empty text.
  std::string id_of(const std::string& code) {
    for (const auto& d : h.docs("currencies"))
      if (str(d, "code") == code) return str(d, "_id");
    return {};
  }
  SalesHarness h{{&currencies::register_commands}};
};

TEST_F(Currencies, TheFirstListSeedsFourCurrencies) {
  EXPECT_EQ(codes(), "EUR GBP USD ZAR ");
  auto docs = h.docs("currencies");
  // The stored order puts USD first and EUR second, and later tests rely on USD being docs[0].
  ASSERT_EQ(docs.size(), 4u);
  const std::string at = str(docs[0], "createdAt");
  // The first 19 characters run to the seconds, so what follows shows a stamp cut to whole
  // seconds. The same stamp serves every date in the document.
  EXPECT_EQ(at.substr(19), ".000Z");
  // The rate table lives inside the USD document, under exchangeRates.
  EXPECT_EQ(text(docs[0]), R"({"_id":")" + str(docs[0], "_id") + R"(","code":"USD","createdAt":")" + at +
                               R"(","decimals":2,"exchangeRates":{"base":"USD","lastUpdated":")" + at +
                               R"(","rates":{"EUR":0.92,"GBP":0.79,"USD":1.0,"ZAR":18.5}},"symbol":"$","updatedAt":")" + at +
                               R"("})");
  EXPECT_EQ(str(docs[1], "symbol"), "\u20ac");
  EXPECT_EQ(text(h.ok("currencies_get_usd_exchange_rates_cmd")),
            R"({"lastUpdated":")" + at + R"(","rates":{"EUR":0.92,"GBP":0.79,"USD":1.0,"ZAR":18.5}})");
}

TEST_F(Currencies, ConversionGoesThroughTheDollar) {
  // Rates are units per dollar: 100 / 1.0 * 0.92 = 92. Codes are taken in any letter case.
  EXPECT_EQ(convert("100", "usd", "eur"), R"({"success":true,"data":{"amount":92.0,"from":"USD","to":"EUR"}})");
  // Neither side is the dollar, so the amount is divided by one rate and multiplied by the other:
  // 100 / 0.92 * 0.79 = 85.8695652173913.
  EXPECT_EQ(convert("100", "EUR", "GBP"),
            R"({"success":true,"data":{"amount":85.8695652173913,"from":"EUR","to":"GBP"}})");
  EXPECT_EQ(convert("1000", "ZAR", "USD"),
            R"({"success":true,"data":{"amount":54.054054054054056,"from":"ZAR","to":"USD"}})");
  // A negative amount is converted like any other.
  EXPECT_EQ(convert("-5", "USD", "USD"), R"({"success":true,"data":{"amount":-5.0,"from":"USD","to":"USD"}})");
  // Codes are upper-cased but not trimmed here, unlike on creation, so a leading blank makes the
  // code unknown.
  EXPECT_EQ(convert("1", " EUR", "USD"), R"({"success":false,"error":"Currency not found in rate table"})");
  EXPECT_EQ(convert("1", "USD", "KES"), R"({"success":false,"error":"Currency not found in rate table"})");
  // A wrong type is turned away while the arguments are read, so the reply is a rejection and not
  // the usual success:false.
  EXPECT_EQ(h.call("currencies_convert_currency_cmd", R"({"amount":"1","fromCode":"USD","toCode":"EUR"})"),
            "REJECTED: invalid args `amount` for command `currencies_convert_currency_cmd`: "
            "invalid type: string \"1\", expected f64");
}

TEST_F(Currencies, CreateTrimsUpperCasesAndAddsARate) {
  EXPECT_EQ(codes(), "EUR GBP USD ZAR ");
  // Only the code is tidied. The symbol keeps its blank and a negative number of decimals is
  // stored as sent.
  auto kes = h.ok("currencies_create_currency_cmd", R"({"data":{"code":" kes ","symbol":" KSh","decimals":-2}})");
  EXPECT_EQ(str(kes, "code"), "KES");
  EXPECT_EQ(str(kes, "symbol"), " KSh");
  EXPECT_EQ(text(*json::find(kes, "decimals")), "-2");
  // The new code enters the table at 1.0, one for one with the dollar, until a rate update says
  // otherwise.
  EXPECT_EQ(rates(), R"({"EUR":0.92,"GBP":0.79,"KES":1.0,"USD":1.0,"ZAR":18.5})");
  // A code that exists, in any letter case or with blanks around it, is refused.
  const std::pair<const char*, const char*> cases[] = {
      {R"(["EUR","E",2])", "Currency EUR already exists"},
      {R"({"code":"zar","symbol":"R","decimals":2})", "Currency ZAR already exists"},
      {R"({"code":" Kes ","symbol":"K","decimals":2})", "Currency KES already exists"},
  };
  // The first case sends a list instead of an object. It is read by position as code, symbol and
  // decimals, since the refusal names EUR.
  for (const auto& [data, error] : cases)
    EXPECT_EQ(h.fail("currencies_create_currency_cmd", std::string(R"({"data":)") + data + "}"), error) << data;
  EXPECT_EQ(codes(), "EUR GBP KES USD ZAR ");
  EXPECT_EQ(rates(), R"({"EUR":0.92,"GBP":0.79,"KES":1.0,"USD":1.0,"ZAR":18.5})");
  // The code is checked after trimming, so blanks alone count as empty.
  EXPECT_EQ(h.fail("currencies_create_currency_cmd", R"({"data":{"code":"  ","symbol":"","decimals":0}})"),
            "Currency code is required");
}

// A device that has never listed its currencies holds the defaults: a new
// code joins them, and one of them is not added a second time.
TEST_F(Currencies, CreateOnAnEmptyCollectionJoinsTheDefaults) {
  // No listing has happened yet, so this refusal shows that creation itself takes the defaults
  // into account.
  EXPECT_EQ(h.fail("currencies_create_currency_cmd", R"({"data":{"code":"ZAR","symbol":"R","decimals":2}})"),
            "Currency ZAR already exists");
  h.ok("currencies_create_currency_cmd", R"({"data":{"code":"kes","symbol":"K","decimals":2}})");
  EXPECT_EQ(codes(), "EUR GBP KES USD ZAR ");
  auto docs = h.docs("currencies");
  EXPECT_EQ(str(docs[0], "code"), "USD");
  EXPECT_EQ(text(*json::find(*json::find(docs[0], "exchangeRates"), "rates")),
            R"({"EUR":0.92,"GBP":0.79,"KES":1.0,"USD":1.0,"ZAR":18.5})");
}

TEST_F(Currencies, UpdateAndDelete) {
  // Called only to seed; without it id_of would find no EUR document.
  codes();
  const std::string eur = id_of("EUR");
  // The id is looked up before the payload is judged: an unknown id gives null even with the data
  // 5, which the next call refuses for a real id.
  EXPECT_EQ(h.call("currencies_update_currency_cmd", R"({"currencyId":"nope","data":5})"),
            R"({"success":true,"data":null})");
  EXPECT_EQ(h.fail("currencies_update_currency_cmd", R"({"currencyId":")" + eur + R"(","data":5})"),
            "Invalid currency payload");
  // The code may change, but updatedAt is set anew and orgId is dropped.
  auto updated = h.ok("currencies_update_currency_cmd",
                      R"({"currencyId":")" + eur + R"(","data":{"code":"EURO","orgId":"o","updatedAt":"x"}})");
  EXPECT_EQ(str(updated, "code"), "EURO");
  EXPECT_NE(str(updated, "updatedAt"), "x");
  EXPECT_FALSE(updated.get_object().contains("orgId"));
  // Renaming a currency leaves the rate table alone, which still lists EUR and not EURO.
  EXPECT_EQ(convert("1", "EURO", "USD"), R"({"success":false,"error":"Currency not found in rate table"})");

  // The USD document holds the rate table, so removing it would take every rate along.
  EXPECT_EQ(h.fail("currencies_delete_currency_cmd", R"({"currencyId":")" + id_of("USD") + R"("})"),
            "Cannot delete base currency (USD)");
  EXPECT_EQ(h.call("currencies_delete_currency_cmd", R"({"currencyId":"nope"})"), R"({"success":true,"data":false})");
  EXPECT_EQ(h.call("currencies_delete_currency_cmd", R"({"currencyId":")" + id_of("GBP") + R"("})"),
            R"({"success":true,"data":true})");
  // Deleting GBP took its rate too, while the renamed currency's rate stays under EUR.
  EXPECT_EQ(rates(), R"({"EUR":0.92,"USD":1.0,"ZAR":18.5})");
  EXPECT_EQ(text(h.ok("currencies_get_currency_cmd", R"({"currencyId":")" + eur + R"("})")), text(updated));
  EXPECT_EQ(text(h.ok("currencies_get_currency_by_code_cmd", R"({"code":"euro"})")), text(updated));
  // Lookup by code ignores letter case but does not trim.
  EXPECT_EQ(h.call("currencies_get_currency_by_code_cmd", R"({"code":" euro"})"), R"({"success":true,"data":null})");
}

TEST_F(Currencies, ARateUpdateReplacesTheWholeTable) {
  // Keys are upper-cased, so "eur" and "EUR" meet and 0.9 is kept. A rate that is no number
  // becomes 0.0, USD is added at 1.0, and ZAR is gone because the update did not name it.
  auto base = h.ok("currencies_update_exchange_rates_cmd", R"({"rates":{"eur":0.9,"EUR":0.5,"gbp":"x"}})");
  EXPECT_EQ(str(base, "code"), "USD");
  EXPECT_EQ(text(*json::find(*json::find(base, "exchangeRates"), "rates")), R"({"EUR":0.9,"GBP":0.0,"USD":1.0})");
  // A rate of 0 counts as missing, so GBP cannot be converted although the table lists it.
  EXPECT_EQ(convert("1", "USD", "GBP"), R"({"success":false,"error":"Currency not found in rate table"})");
  EXPECT_EQ(convert("10", "USD", "EUR"), R"({"success":true,"data":{"amount":9.0,"from":"USD","to":"EUR"}})");

  // The base is trimmed and upper-cased. The conversion below gives 2.0, not 2.2, so the 1.1 sent
  // for USD is not applied.
  auto eur_base = h.ok("currencies_update_exchange_rates_cmd", R"({"rates":{"USD":1.1},"base":" eur "})");
  EXPECT_EQ(text(*json::find(eur_base, "exchangeRates")).find(R"("base":"EUR")"), 1u);
  // The stored base plays no part: USD's rate is still left out.
  EXPECT_EQ(convert("2", "EUR", "USD"), R"({"success":true,"data":{"amount":2.0,"from":"EUR","to":"USD"}})");
  // Rates that are no object are not refused: they count as an empty table, which leaves USD
  // alone.
  EXPECT_EQ(h.ok("currencies_update_exchange_rates_cmd", R"({"rates":[1]})").is_object(), true);
  EXPECT_EQ(rates(), R"({"USD":1.0})");
}

TEST_F(Currencies, StoredRatesThatAreNoTable) {
  codes();
  auto docs = h.docs("currencies");
  // Three damaged forms behave differently: an empty table knows no code, a text in place of the
  // table makes rates unavailable, and a missing "rates" key falls back to the defaults.
  docs[0].get_object()["exchangeRates"] = json::object{{"rates", json::object()}};
  h.put_docs("currencies", docs);
  EXPECT_EQ(rates(), "{}");
  EXPECT_EQ(convert("1", "USD", "EUR"), R"({"success":false,"error":"Currency not found in rate table"})");
  docs[0].get_object()["exchangeRates"] = json::object{{"rates", "x"}};
  h.put_docs("currencies", docs);
  EXPECT_EQ(convert("1", "USD", "EUR"), R"({"success":false,"error":"Exchange rates not available"})");
  docs[0].get_object()["exchangeRates"] = json::object{{"base", "USD"}};
  h.put_docs("currencies", docs);
  EXPECT_EQ(text(h.ok("currencies_get_usd_exchange_rates_cmd")),
            R"({"lastUpdated":null,"rates":{"EUR":0.92,"GBP":0.79,"USD":1.0,"ZAR":18.5}})");
}

TEST_F(Currencies, OnlyAnOwnerSetsRatesOrDeletesFromTheDeviceList) {
  h.ok("currencies_create_currency_cmd", R"({"data":{"code":"KES","symbol":"KSh","decimals":2}})");
  const std::string before = rates();
  const std::string kes = id_of("KES");
  h.sign_in_member();
  const std::string refused = "Only the organisation owner can perform this action";
  // This update names KES alone, so had it gone through, the other rates would be missing from the
  // comparison with the earlier table.
  EXPECT_EQ(h.fail("currencies_update_exchange_rates_cmd", R"({"rates":{"KES":1},"base":null})"), refused);
  EXPECT_EQ(h.fail("currencies_delete_currency_cmd", R"({"currencyId":")" + kes + R"("})"), refused);
  EXPECT_EQ(rates(), before);
  EXPECT_EQ(id_of("KES"), kes);
}

TEST_F(Currencies, NothingWithoutASession) {
  h.sign_out();
  EXPECT_EQ(h.fail("currencies_get_all_currencies_cmd"), "Not signed in");
  // The refusal comes before seeding, so not even the file is created.
  EXPECT_FALSE(std::filesystem::exists(h.root().db() / "currencies.json"));
}

}  // namespace
}  // namespace vk::testing
