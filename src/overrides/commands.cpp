// overrides_* commands: a company's override files. The shell command only
// refuses: it binds its text and runs nothing.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "bridge/records.hpp"
#include "overrides/files.hpp"

namespace vk::overrides {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

// Most handlers pass a Result through envelope. The last two build their ApiResponse directly:
// resolving returns a plain value with no error to carry, and the shell command has one fixed
// answer.
void register_commands(bridge::Registry& r) {
  r.add("overrides_ensure_project_cmd", [](Call& c) {
    auto s = bind_states(c);
    c.reply(envelope(ensure_override_project(s.app, s.session)));
  });
  r.add("overrides_list_files_cmd", [](Call& c) {
    auto s = bind_states(c);
    c.reply(envelope(list_override_files(s.app, s.session)));
  });
  r.add("overrides_get_file_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto path = c.text("path");
    c.reply(envelope(get_override_file(s.app, s.session, path)));
  });
  r.add("overrides_upsert_file_cmd", [](Call& c) {
    auto s = bind_states(c);
    // contentType is optional in this record; when it is absent, upsert_override_file derives the
    // type from the path.
    auto in = c.record<bridge::UpsertOverrideFileInput>("input");
    c.reply(envelope(upsert_override_file(s.app, s.session, in.path, in.content, in.contentType)));
  });
  r.add("overrides_delete_file_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto path = c.text("path");
    c.reply(envelope(delete_override_file(s.app, s.session, path)));
  });
  r.add("overrides_resolve_or_default_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto path = c.text("path");
    auto fallback = c.text("defaultContent");
    // This reply reports success even when the session check or a store read failed, because the
    // function then falls back to defaultContent. The caller can tell the two cases apart by
    // `source` in the value, which is "override" or "default".
    c.reply(bridge::ApiResponse::ok(resolve_override_or_default(s.app, s.session, path, fallback)));
  });
  r.add("overrides_run_shell_command_cmd", [](Call& c) {
    bind_states(c);
    c.text("input");
    c.reply(bridge::ApiResponse::fail(kShellDisabled));
  });
}

}  // namespace vk::overrides
