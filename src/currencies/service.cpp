/*
 * Carries out the currency operations on a list shared by the whole device. Most functions get the
 * list from signed_in_docs, which checks the session before it reads; deleting and setting rates
 * ask for an organisation owner first. The rate table sits inside the USD document of that same
 * list, so creating or deleting a currency writes the list first and then adjusts the table in a
 * second read and write. Lookups that find nothing answer null, while refused input answers an
 * error.
 */
#include "currencies/service.hpp"

#include <functional>
#include <map>

#include "auth/guards.hpp"
#include "core/unicode.hpp"
#include "currencies/rates.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::currencies {

namespace {

// Only a to z change; all other bytes, including those of multi-byte UTF-8 characters, stay as
// they are.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The rate step of create and delete: failures leave the table as it was.
void change_rate_table(const store::AppState& app, const std::function<void(RateTable&)>& change) {
  // Reads the stored list afresh, so the caller's own write must come first: writing the caller's
  // older array afterwards would put the old table back.
  auto table = read_rate_table(app);
  if (!table) return;
  change(*table);
  (void)store_rate_table(app, *table);
}

// Whether an empty collection is filled before reading. With None, a lookup on a device that was
// never seeded simply finds nothing.
enum class Seed { None, Defaults };

// The stored currencies for a signed-in caller: the session guard's text
// first; with Seed::Defaults an empty list is seeded first.
Result<json::array> signed_in_docs(const store::AppState& app, const auth::SessionState& session, Seed seed) {
  // Comes before the seeding, so a caller without a session cannot cause a write.
  if (auto ctx = auth::require_session(app, session); !ctx) return std::move(ctx).take_error();
  if (seed == Seed::Defaults)
    if (auto seeded = load_or_seed_currencies(app); !seeded) return std::move(seeded).take_error();
  return store::read_docs(app, kCurrencies);
}

// {lastUpdated, rates} as the base document holds them.
json::object rate_reply(const json::array& docs) {
  // Each step passes null on, so a missing base document or table ends in a null lastUpdated and
  // the default rates. Stored rates are copied as they are, even when empty or not an object.
  const json::value* base = find_base(docs);
  const json::value* stored = base ? json::find(*base, "exchangeRates") : nullptr;
  const json::value* rates = stored ? json::find(*stored, "rates") : nullptr;
  const json::value* updated = stored ? json::find(*stored, "lastUpdated") : nullptr;
  json::object reply;
  reply["lastUpdated"] = updated ? *updated : json::value(nullptr);
  reply["rates"] = rates ? *rates : json::value(rates_object(default_rates()));
  return reply;
}

// A missing or non-numeric rate reads as 0.0, which convert_currency refuses.
double rate_of(const json::object& rates, const std::string& code) {
  const json::value* v = rates.if_contains(code);
  return v && v->is_number() ? v->to_number<double>() : 0.0;
}

}  // namespace

Result<json::value> list_currencies(const store::AppState& app, const auth::SessionState& session) {
  auto docs = signed_in_docs(app, session, Seed::Defaults);
  if (!docs) return std::move(docs).take_error();
  // Sorts only the reply; the stored order stays.
  store::sort_docs_by_code(*docs);
  return json::value(std::move(*docs));
}

Result<json::value> get_currency(const store::AppState& app, const auth::SessionState& session,
                                 std::string_view currency_id) {
  auto docs = signed_in_docs(app, session, Seed::None);
  if (!docs) return std::move(docs).take_error();
  auto index = find_currency_index(*docs, currency_id);
  return index ? (*docs)[*index] : json::value(nullptr);
}

Result<json::value> get_currency_by_code(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view code) {
  auto docs = signed_in_docs(app, session, Seed::None);
  if (!docs) return std::move(docs).take_error();
  // Stored codes are compared as they stand, so "eur" finds a document with "EUR".
  const std::string wanted = ascii_upper(code);
  for (const auto& d : *docs) {
    const auto* stored = json::find_string(d, "code");
    if (stored && *stored == wanted) return d;
  }
  return json::value(nullptr);
}

Result<json::value> create_currency(const store::AppState& app, const auth::SessionState& session,
                                    const bridge::CurrencyInput& data) {
  // Judged against the list as the page shows it: a device that has never
  // listed its currencies holds the default ones.
  auto docs = signed_in_docs(app, session, Seed::Defaults);
  if (!docs) return std::move(docs).take_error();
  const std::string trimmed = unicode::trim(data.code);
  if (trimmed.empty()) return err("Currency code is required");
  // Trimmed and upper-cased, " eur " becomes "EUR"; this form is stored and is also the key in the
  // rate table.
  const std::string code = ascii_upper(trimmed);
  // One document a code: a code that exists, in any letter case or with
  // blanks around it, is not added again.
  for (const auto& d : *docs) {
    const auto* stored = json::find_string(d, "code");
    if (stored && ascii_upper(unicode::trim(*stored)) == code) return err("Currency " + code + " already exists");
  }
  const std::string now = store::now_iso();
  json::object doc;
  doc["_id"] = store::new_object_id();
  doc["code"] = code;
  doc["symbol"] = data.symbol;
  doc["decimals"] = data.decimals;
  doc["createdAt"] = now;
  doc["updatedAt"] = now;
  // Adds a copy, because doc itself is returned at the end.
  docs->push_back(doc);
  if (auto w = store::write_docs(app, kCurrencies, *docs); !w) return std::move(w).take_error();
  // emplace leaves a rate that is already there: with ZAR at 18.5 in the table, creating ZAR keeps
  // 18.5, while an unknown code starts at 1.0. The currency is stored by now, so a failed rate
  // step does not fail the command.
  change_rate_table(app, [&](RateTable& table) { table.emplace(code, 1.0); });
  return json::value(std::move(doc));
}

Result<json::value> update_currency(const store::AppState& app, const auth::SessionState& session,
                                    std::string_view currency_id, const json::value& data) {
  auto docs = signed_in_docs(app, session, Seed::None);
  if (!docs) return std::move(docs).take_error();
  auto index = find_currency_index(*docs, currency_id);
  // An unknown id answers null before the payload is looked at, so bad data for an unknown id is
  // no error.
  if (!index) return json::value(nullptr);
  if (!data.is_object()) return err("Invalid currency payload");
  // A reference into the list, so the changes below are what write_docs stores.
  json::object& doc = (*docs)[*index].get_object();
  for (const auto& [key, value] : data.get_object()) {
    // The list belongs to the device and not to an organisation, so these keys are dropped from
    // the payload.
    if (key == "orgId" || key == "companyId") continue;
    doc[key] = value;
  }
  // Set after the merge, so it replaces an updatedAt sent by the caller.
  doc["updatedAt"] = store::now_iso();
  json::value result = doc;
  if (auto w = store::write_docs(app, kCurrencies, *docs); !w) return std::move(w).take_error();
  return result;
}

Result<json::value> delete_currency(const store::AppState& app, const auth::SessionState& session,
                                    std::string_view currency_id) {
  // The list serves the whole device: only an organisation owner removes from it.
  if (auto owner = auth::require_org_owner(app, session); !owner) return std::move(owner).take_error();
  auto docs = signed_in_docs(app, session, Seed::None);
  if (!docs) return std::move(docs).take_error();
  auto index = find_currency_index(*docs, currency_id);
  // An unknown id is answered with false, and nothing is written.
  if (!index) return json::value(false);
  const json::value* code_value = json::find((*docs)[*index], "code");
  // Copied out of the document, because the list is moved into filter_docs below and code_value
  // must not be used after that.
  const std::optional<std::string> code =
      code_value && code_value->is_string() ? std::optional<std::string>(code_value->get_string()) : std::nullopt;
  // The USD document holds the rate table, so removing it would take all stored rates with it.
  if (code && *code == "USD") return err("Cannot delete base currency (USD)");
  const std::size_t before = docs->size();
  // Drops every document with this id, not only the one at index. Documents whose _id is not a
  // text are kept.
  json::array remaining = store::filter_docs(std::move(*docs), [&](const json::value& d) {
    const auto* id = json::find_string(d, "_id");
    return !id || *id != currency_id;
  });
  const bool removed = before > remaining.size();
  if (auto w = store::write_docs(app, kCurrencies, remaining); !w) return std::move(w).take_error();
  // Runs after the list is written. A document without a text code has no rate to look for.
  if (code) change_rate_table(app, [&](RateTable& table) { table.erase(*code); });
  return json::value(removed);
}

Result<json::value> get_usd_exchange_rates(const store::AppState& app, const auth::SessionState& session) {
  auto docs = signed_in_docs(app, session, Seed::Defaults);
  if (!docs) return std::move(docs).take_error();
  return json::value(rate_reply(*docs));
}

Result<json::value> update_exchange_rates(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& rates, const std::optional<std::string>& base) {
  // The rates serve the whole device: only an organisation owner sets them.
  auto ctx = auth::require_org_owner(app, session);
  if (!ctx) return std::move(ctx).take_error();
  // Must come before the rates are put in: on an empty collection put_exchange_rates would add USD
  // alone, and the list, no longer empty, would never get the other default currencies.
  if (auto seeded = load_or_seed_currencies(app); !seeded) return std::move(seeded).take_error();
  const std::string base_code = ascii_upper(unicode::trim(base.value_or("USD")));
  // Starts empty, so the table sent replaces the old one and codes left out lose their rate.
  RateTable table;
  if (rates.is_object()) {
    // Keys in byte order, so of two keys that upper-case alike the later wins.
    std::map<std::string, const json::value*> given;
    for (const auto& [key, value] : rates.get_object()) given[std::string(key)] = &value;
    // With "EUR" at 0.9 and "eur" at 0.8 the table holds EUR at 0.8, since capitals sort before
    // small letters. A rate that is not a number becomes 0.0.
    for (const auto& [key, value] : given) table[ascii_upper(key)] = value->is_number() ? value->to_number<double>() : 0.0;
  }
  // Set after the loop, so it overrides whatever rate was sent for the base.
  table[base_code] = 1.0;
  auto docs = store::read_docs(app, kCurrencies);
  if (!docs) return std::move(docs).take_error();
  put_exchange_rates(*docs, make_exchange_rates(base_code, table, store::now_iso()));
  if (auto w = store::write_docs(app, kCurrencies, *docs); !w) return std::move(w).take_error();
  // Looked up again because the document may just have been appended. The reply is the whole USD
  // document, not only the table.
  const json::value* written = find_base(*docs);
  return written ? *written : json::value(nullptr);
}

Result<json::value> convert_currency(const store::AppState& app, const auth::SessionState& session, double amount,
                                     std::string_view from_code, std::string_view to_code) {
  auto docs = signed_in_docs(app, session, Seed::Defaults);
  if (!docs) return std::move(docs).take_error();
  json::object reply = rate_reply(*docs);
  // Refers into reply, which must therefore stay alive and unchanged until the end of the
  // function.
  const json::value& rates = reply["rates"];
  if (!rates.is_object()) return err("Exchange rates not available");
  const std::string from = ascii_upper(from_code);
  const std::string to = ascii_upper(to_code);
  const json::value* target = rates.get_object().if_contains(to);
  if (!target || !target->is_number()) return err("Currency not found in rate table");
  const double from_rate = rate_of(rates.get_object(), from);
  const double to_rate = rate_of(rates.get_object(), to);
  // Written as not greater than zero so that NaN is refused along with 0 and negative rates. This
  // also keeps the division below from dividing by zero, and catches a source code that has no
  // rate.
  if (!(from_rate > 0) || !(to_rate > 0)) return err("Currency not found in rate table");
  double result = amount;
  // Goes through US dollars: 100 EUR to ZAR is 100 / 0.92 = 108.70 dollars, times 18.5 about
  // 2010.87. A USD side needs no step, and the result is not rounded.
  if (from != "USD") result /= from_rate;
  if (to != "USD") result *= to_rate;
  json::object out;
  out["amount"] = result;
  out["from"] = from;
  out["to"] = to;
  return json::value(std::move(out));
}

}  // namespace vk::currencies
