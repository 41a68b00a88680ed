// audit_* commands: the audit trail, its lists and its clean-up.
#include "audit/log.hpp"
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "bridge/records.hpp"

namespace vk::audit {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

// The handlers leave session, organisation and owner checks to the audit functions they call, so a
// handler added here depends on its function making them.
void register_commands(bridge::Registry& r) {
  r.add("audit_create_audit_log_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Only the content is the caller's: create_audit_log sets orgId, actorId and timestamp itself.
    auto data = c.value("data");
    c.reply(envelope(create_audit_log(s.app, s.session, data)));
  });
  r.add("audit_get_audit_log_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("logId");
    c.reply(envelope(get_audit_log(s.app, s.session, id)));
  });
  r.add("audit_delete_old_audit_logs_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Passed on as text; delete_old_audit_logs refuses one that yields no moment, so an empty date
    // cannot stand for "remove everything".
    auto before = c.text("beforeDateIso");
    auto removed = delete_old_audit_logs(s.app, s.session, before);
    // The result is a number, not a document or a list, so the response is put together here: the
    // count on success, the error text otherwise.
    c.reply(removed ? bridge::ApiResponse::ok(json::value(*removed)) : bridge::ApiResponse::fail(removed.error()));
  });
  r.add("audit_get_audit_logs_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    // Without a limit the newest 100 entries are returned.
    auto limit = c.opt_uint("limit");
    c.reply(envelope(get_audit_logs_by_org(s.app, s.session, org, limit)));
  });
  r.add("audit_get_audit_logs_by_actor_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto actor = c.text("actorId");
    auto limit = c.opt_uint("limit");
    c.reply(envelope(get_audit_logs_by_actor(s.app, s.session, actor, limit)));
  });
  r.add("audit_get_audit_logs_by_action_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    // This list takes no limit and is not sorted, unlike the two above, which come newest first.
    auto action = c.text("action");
    c.reply(envelope(get_audit_logs_by_action(s.app, s.session, org, action)));
  });
  r.add("audit_get_audit_logs_by_resource_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The record's resourceId is optional; left out, every entry of the resource matches.
    auto in = c.record<bridge::AuditResourceFilterInput>("input");
    c.reply(envelope(get_audit_logs_by_resource(s.app, s.session, in.orgId, in.resource, in.resourceId)));
  });
  r.add("audit_get_audit_logs_by_date_range_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    // Both bounds travel as text and are parsed in get_audit_logs_by_date_range, where either side
    // may be open.
    auto start = c.text("startDateIso");
    auto end = c.text("endDateIso");
    c.reply(envelope(get_audit_logs_by_date_range(s.app, s.session, org, start, end)));
  });
}

}  // namespace vk::audit
