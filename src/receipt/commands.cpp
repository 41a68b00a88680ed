// The receipt design commands. Reading never fails: without a usable
// session or organisation it answers success with null data.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "receipt/commands.hpp"
#include "receipt/design.hpp"

namespace vk::receipt {

using bridge::ApiResponse;
using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("receipt_get_design_for_current_org_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(ApiResponse::ok(get_receipt_design(s.app, s.session)));
  });
  r.add("receipt_update_design_for_current_org_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto settings = c.value("settings");
    auto design = update_receipt_design(s.app, s.session, settings);
    c.reply(bridge::envelope(design));
  });
}

}  // namespace vk::receipt
