// The currency commands: the device-wide list, the rate table and the
// conversion. All answer business failures in the envelope.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "currencies/commands.hpp"
#include "currencies/service.hpp"

namespace vk::currencies {

using bridge::Call;
using bridge::envelope;

// Ties the command names to the currency service: a handler binds the states, reads its arguments
// and replies with the service's result in an envelope. The service checks the session, and for
// deleting a currency or setting the rates also the owner role, so no handler tests rights itself.
void register_commands(bridge::Registry& r) {
  r.add("currencies_get_all_currencies_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(envelope(list_currencies(s.app, s.session)));
  });
  r.add("currencies_get_currency_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto currency_id = c.text("currencyId");
    c.reply(envelope(get_currency(s.app, s.session, currency_id)));
  });
  r.add("currencies_get_currency_by_code_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto code = c.text("code");
    c.reply(envelope(get_currency_by_code(s.app, s.session, code)));
  });
  r.add("currencies_create_currency_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // A new currency is read as a typed record with code, symbol and decimals. The update command
    // below takes raw JSON instead, because update_currency merges just the keys that were sent.
    auto data = c.record<bridge::CurrencyInput>("data");
    c.reply(envelope(create_currency(s.app, s.session, data)));
  });
  r.add("currencies_update_currency_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto currency_id = c.text("currencyId");
    auto data = c.value("data");
    c.reply(envelope(update_currency(s.app, s.session, currency_id, data)));
  });
  r.add("currencies_delete_currency_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto currency_id = c.text("currencyId");
    c.reply(envelope(delete_currency(s.app, s.session, currency_id)));
  });
  r.add("currencies_get_usd_exchange_rates_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(envelope(get_usd_exchange_rates(s.app, s.session)));
  });
  r.add("currencies_update_exchange_rates_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto rates = c.value("rates");
    // May be absent; update_exchange_rates then takes USD.
    auto base = c.opt_text("base");
    c.reply(envelope(update_exchange_rates(s.app, s.session, rates, base)));
  });
  r.add("currencies_convert_currency_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto amount = c.number("amount");
    // Both codes go on as sent. convert_currency upper-cases them but does not trim them, so "eur"
    // is found and " eur" is not.
    auto from_code = c.text("fromCode");
    auto to_code = c.text("toCode");
    c.reply(envelope(convert_currency(s.app, s.session, amount, from_code, to_code)));
  });
}

}  // namespace vk::currencies
