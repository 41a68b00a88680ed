// The currency commands: the device-wide list, the rate table and the
// conversion. All answer business failures in the envelope.
#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "currencies/commands.hpp"
#include "currencies/service.hpp"
#include "store/paths.hpp"

namespace vk::currencies {

namespace {

using bridge::ApiResponse;
using bridge::Call;

void answer(Call& c, const Result<json::value>& r) {
  c.reply(r ? ApiResponse::ok(*r) : ApiResponse::fail(r.error()));
}

}  // namespace

void register_commands(bridge::Registry& r) {
  r.add("currencies_get_all_currencies_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    answer(c, list_currencies(app, session));
  });
  r.add("currencies_get_currency_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto currency_id = c.text("currencyId");
    answer(c, get_currency(app, session, currency_id));
  });
  r.add("currencies_get_currency_by_code_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto code = c.text("code");
    answer(c, get_currency_by_code(app, session, code));
  });
  r.add("currencies_create_currency_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto data = c.record<bridge::CurrencyInput>("data");
    answer(c, create_currency(app, session, data));
  });
  r.add("currencies_update_currency_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto currency_id = c.text("currencyId");
    auto data = c.value("data");
    answer(c, update_currency(app, session, currency_id, data));
  });
  r.add("currencies_delete_currency_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto currency_id = c.text("currencyId");
    answer(c, delete_currency(app, session, currency_id));
  });
  r.add("currencies_get_usd_exchange_rates_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    answer(c, get_usd_exchange_rates(app, session));
  });
  r.add("currencies_update_exchange_rates_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto rates = c.value("rates");
    auto base = c.opt_text("base");
    answer(c, update_exchange_rates(app, session, rates, base));
  });
  r.add("currencies_convert_currency_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto amount = c.number("amount");
    auto from_code = c.text("fromCode");
    auto to_code = c.text("toCode");
    answer(c, convert_currency(app, session, amount, from_code, to_code));
  });
}

}  // namespace vk::currencies
