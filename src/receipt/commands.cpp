// The receipt design commands. Reading never fails: without a usable
// session or organisation it answers success with null data.
#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "receipt/commands.hpp"
#include "receipt/design.hpp"
#include "store/paths.hpp"

namespace vk::receipt {

using bridge::ApiResponse;
using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("receipt_get_design_for_current_org_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    c.reply(ApiResponse::ok(get_receipt_design(app, session)));
  });
  r.add("receipt_update_design_for_current_org_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto settings = c.value("settings");
    auto design = update_receipt_design(app, session, settings);
    c.reply(design ? ApiResponse::ok(*design) : ApiResponse::fail(design.error()));
  });
}

}  // namespace vk::receipt
