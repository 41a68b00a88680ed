// The mobile-money commands. Unlike most commands, their session, owner,
// not-found and store failures refuse the command with the text itself.
#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "payments/commands.hpp"
#include "payments/paynow.hpp"
#include "store/paths.hpp"

namespace vk::payments {

using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("payments_initiate_pos_paynow_payment_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto input = c.record<bridge::InitiatePosPaynowPaymentInput>("input");
    c.reply(initiate_pos_paynow_payment(app, session, input));
  });
  r.add("payments_check_plan_payment_status_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto payment_id = c.text("paymentId");
    c.reply(check_paynow_payment(app, session, payment_id));
  });
}

}  // namespace vk::payments
