// The mobile-money commands. Unlike most commands, their session, owner,
// not-found and store failures refuse the command with the text itself.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "payments/commands.hpp"
#include "payments/paynow.hpp"

namespace vk::payments {

using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("payments_initiate_pos_paynow_payment_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto input = c.record<bridge::InitiatePosPaynowPaymentInput>("input");
    c.reply(initiate_pos_paynow_payment(s.app, s.session, input));
  });
  r.add("payments_check_plan_payment_status_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto payment_id = c.text("paymentId");
    c.reply(check_paynow_payment(s.app, s.session, payment_id));
  });
}

}  // namespace vk::payments
