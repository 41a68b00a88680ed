/*
 * Keeps the currency list and the exchange rates in one collection, with the rates stored as a
 * field of the USD document. Reading turns that field into a RateTable; storing reads the whole
 * list, replaces the field through put_exchange_rates and writes the whole list back. A missing
 * table is covered by the defaults, and an empty collection by the seed.
 */
#include "currencies/rates.hpp"

#include "store/file.hpp"
#include "store/time.hpp"

namespace vk::currencies {

namespace {

// The caller passes the time in, so documents made together carry the same stamp.
json::object currency_doc(std::string_view code, std::string_view symbol, const std::string& now) {
  json::object doc;
  doc["_id"] = store::new_object_id();
  doc["code"] = code;
  doc["symbol"] = symbol;
  doc["decimals"] = 2;
  doc["createdAt"] = now;
  doc["updatedAt"] = now;
  return doc;
}

}  // namespace

json::object make_exchange_rates(std::string_view base, const RateTable& table, const std::string& now) {
  json::object rates;
  rates["base"] = base;
  rates["rates"] = rates_object(table);
  rates["lastUpdated"] = now;
  return rates;
}

RateTable default_rates() { return {{"USD", 1.0}, {"EUR", 0.92}, {"GBP", 0.79}, {"ZAR", 18.5}}; }

json::object rates_object(const RateTable& table) {
  json::object out;
  for (const auto& [code, rate] : table) out[code] = rate;
  return out;
}

json::value* find_base(json::array& docs) {
  for (auto& d : docs) {
    const auto* code = json::find_string(d, "code");
    // An exact comparison: a document with the code "usd" is not taken as the base.
    if (code && *code == "USD") return &d;
  }
  return nullptr;
}

// The cast only lets both overloads share one loop, which changes nothing; the result is const
// again.
const json::value* find_base(const json::array& docs) { return find_base(const_cast<json::array&>(docs)); }

std::optional<std::size_t> find_currency_index(const json::array& docs, std::string_view id) {
  for (std::size_t i = 0; i < docs.size(); ++i) {
    const auto* doc_id = json::find_string(docs[i], "_id");
    if (doc_id && *doc_id == id) return i;
  }
  return std::nullopt;
}

Status load_or_seed_currencies(const store::AppState& app) {
  auto docs = store::read_docs(app, kCurrencies);
  if (!docs) return std::move(docs).take_error();
  // Any document at all stops the seeding, so a list holding only EUR gets no USD here;
  // put_exchange_rates adds one when rates are stored.
  if (!docs->empty()) return {};
  const std::string now = store::now_iso();
  json::object usd = currency_doc("USD", "$", now);
  // Only the USD document carries the table, and it must be set before the document is moved into
  // the seed.
  usd["exchangeRates"] = make_exchange_rates("USD", default_rates(), now);
  json::array seed;
  seed.push_back(std::move(usd));
  seed.push_back(currency_doc("EUR", "\u20ac", now));
  seed.push_back(currency_doc("GBP", "\u00a3", now));
  seed.push_back(currency_doc("ZAR", "R", now));
  return store::write_docs(app, kCurrencies, seed);
}

Result<RateTable> read_rate_table(const store::AppState& app) {
  auto docs = store::read_docs(app, kCurrencies);
  if (!docs) return std::move(docs).take_error();
  const json::value* base = find_base(*docs);
  const json::value* stored = base ? json::find(*base, "exchangeRates") : nullptr;
  const json::value* rates = stored ? json::find(*stored, "rates") : nullptr;
  if (!rates || !rates->is_object() || rates->get_object().empty()) return default_rates();
  RateTable table;
  // A rate that is not a number becomes 0.0 but keeps its code, so the code is not lost when the
  // table is stored again.
  for (const auto& [code, rate] : rates->get_object())
    table[std::string(code)] = rate.is_number() ? rate.to_number<double>() : 0.0;
  return table;
}

// Changes only the array in memory; the caller has to write it. The whole previous exchangeRates
// value is replaced, not merged.
void put_exchange_rates(json::array& docs, json::object rates) {
  if (json::value* base = find_base(docs); base && base->is_object()) {
    base->get_object()["exchangeRates"] = std::move(rates);
    base->get_object()["updatedAt"] = store::now_iso();
    return;
  }
  json::object doc = currency_doc("USD", "$", store::now_iso());
  doc["exchangeRates"] = std::move(rates);
  docs.push_back(std::move(doc));
}

Status store_rate_table(const store::AppState& app, const RateTable& table) {
  auto docs = store::read_docs(app, kCurrencies);
  if (!docs) return std::move(docs).take_error();
  put_exchange_rates(*docs, make_exchange_rates("USD", table, store::now_iso()));
  return store::write_docs(app, kCurrencies, *docs);
}

}  // namespace vk::currencies
