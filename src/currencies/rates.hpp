// The device's currency list (collection `currencies`, no organisation) and
// its one exchange-rate table, kept on the base document: the first
// document whose `code` is exactly "USD". Rates are units of a currency per
// one US dollar.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <string>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::currencies {

inline constexpr const char* kCurrencies = "currencies";

// Code to rate, ordered by code bytewise.
using RateTable = std::map<std::string, double>;

// USD 1.0, EUR 0.92, GBP 0.79, ZAR 18.5.
RateTable default_rates();
// The table as a JSON object of floating-point numbers.
json::object rates_object(const RateTable& table);
// {base, rates, lastUpdated}: the value of the base document's `exchangeRates`.
json::object make_exchange_rates(std::string_view base, const RateTable& table, const std::string& now);

json::value* find_base(json::array& docs);
const json::value* find_base(const json::array& docs);

// Writes USD (with the default table), EUR, GBP and ZAR when the collection
// is empty; otherwise writes nothing.
Status load_or_seed_currencies(const store::AppState& app);
// The stored table, or the default when there is none or it is empty.
Result<RateTable> read_rate_table(const store::AppState& app);
// Stores the table on the base document with `base` "USD", adding a base
// document when there is none.
Status store_rate_table(const store::AppState& app, const RateTable& table);

// Puts the rate table on the base document (or appends a new base
// document) in memory.
void put_exchange_rates(json::array& docs, json::object exchange_rates);
// First document whose `_id` is a text equal to the id (never "$oid").
std::optional<std::size_t> find_currency_index(const json::array& docs, std::string_view id);

}  // namespace vk::currencies
