// assets_* commands: the IT-asset register.
#include "assets/asset_pages.hpp"
#include "assets/register.hpp"
#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"

namespace vk::assets {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

// Each handler binds the states, reads its named arguments and replies with the register
// function's Result wrapped by envelope. The session and organisation checks are made in the
// register functions, so a new handler has to call one that makes them.
void register_commands(bridge::Registry& r) {
  r.add("assets_create_asset_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_asset(s.app, s.session, data)));
  });
  r.add("assets_get_asset_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("assetId");
    c.reply(envelope(get_asset(s.app, s.session, id)));
  });
  r.add("assets_get_assets_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    c.reply(envelope(get_assets_by_org(s.app, s.session, org)));
  });
  // The counts by status and one page of a tab's assets.
  r.add("assets_get_assets_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    // A call without a tab gets the unfiltered list, since "all" is neither of the statuses
    // assets_view filters by.
    auto tab = c.opt_text("tab").value_or("all");
    const store::PageAt paging = bridge::page_at(c);
    c.reply(envelope(assets_page(s.app, s.session, org, tab, paging)));
  });
  r.add("assets_get_assets_for_current_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    // An absent limit is passed on empty, and the register then applies its default of 500.
    auto limit = c.opt_uint("limit");
    c.reply(envelope(get_assets_for_current_org(s.app, s.session, limit)));
  });
  r.add("assets_get_assets_by_status_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The orgId does not choose whose assets are read; it has to equal the session's company or
    // the reply is an error.
    auto org = c.text("orgId");
    auto status = c.text("status");
    c.reply(envelope(get_assets_by_status(s.app, s.session, org, status)));
  });
  r.add("assets_get_assets_by_user_cmd", [](Call& c) {
    auto s = bind_states(c);
    // No orgId is read here, because the search runs in the session's own company.
    auto user = c.text("userId");
    c.reply(envelope(get_assets_by_user(s.app, s.session, user)));
  });
  r.add("assets_get_asset_by_tag_cmd", [](Call& c) {
    auto s = bind_states(c);
    // get_asset_by_tag takes the tag before the organisation, and both parameters are string_view,
    // so swapping them would still compile.
    auto tag = c.text("tag");
    auto org = c.text("orgId");
    c.reply(envelope(get_asset_by_tag(s.app, s.session, tag, org)));
  });
  r.add("assets_update_asset_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("assetId");
    // Passed on whole: update_asset refuses anything but an object and leaves out its "_id".
    auto data = c.value("data");
    c.reply(envelope(update_asset(s.app, s.session, id, data)));
  });
  r.add("assets_assign_asset_to_user_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("assetId");
    auto user = c.text("userId");
    c.reply(envelope(assign_asset_to_user(s.app, s.session, id, user)));
  });
  r.add("assets_delete_asset_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("assetId");
    c.reply(envelope(delete_asset(s.app, s.session, id)));
  });
}

}  // namespace vk::assets
