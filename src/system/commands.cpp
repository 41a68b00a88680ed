// The commands without a module prefix: the back end's health, the data
// paths and the raw store commands. All reply with bare values. The raw read
// and write are for a signed-in organisation owner only, and see and replace
// only that organisation's documents (org_scope.hpp); they reject with the
// guard's or the store's error text. The fiscal device's secrets stay hidden
// from them.
#include "auth/command_states.hpp"
#include "auth/guards.hpp"
#include "bridge/call.hpp"
#include "store/inspect.hpp"
#include "store/raw.hpp"
#include "system/fiscal_secrets.hpp"
#include "system/org_scope.hpp"
#include "system/health.hpp"

namespace vk::system {

void register_commands(bridge::Registry& r) {
  r.add("health_check", [](bridge::Call& c) {
    const auto* app = c.find_state<store::AppState>();
    c.reply_text(health_text(app ? store::set_aside_notices(app->data_root) : std::vector<store::SetAsideNotice>{}));
  });

  r.add("get_app_paths", [](bridge::Call& c) {
    auto& app = c.state<store::AppState>("state");
    c.reply_text(store::app_paths_text(store::app_paths(app)));
  });

  r.add("list_db_collections", [](bridge::Call& c) {
    auto& app = c.state<store::AppState>("state");
    c.reply_text(store::collection_infos_text(store::list_db_collections(app)));
  });

  r.add("read_collection", [](bridge::Call& c) {
    auto s = auth::bind_states(c, "state");
    auto collection = c.text("collection");
    auto owner = auth::require_org_owner(s.app, s.session);
    if (!owner) return c.reject(owner.error());
    auto docs = store::read_org_collection(s.app, collection, org_scope(collection, owner->companyId));
    if (!docs) return c.reject(docs.error());
    c.reply_value(hide_fiscal_secrets(collection, std::move(*docs)));
  });

  r.add("write_collection", [](bridge::Call& c) {
    auto s = auth::bind_states(c, "state");
    auto collection = c.text("collection");
    auto docs = c.list("docs");
    auto owner = auth::require_org_owner(s.app, s.session);
    if (!owner) return c.reject(owner.error());
    auto claimed = claim_for_org(collection, std::move(docs), owner->companyId);
    if (!claimed) return c.reject(claimed.error());
    auto kept = keep_fiscal_secrets(s.app, collection, std::move(*claimed));
    if (!kept) return c.reject(kept.error());
    auto written = store::write_org_collection(s.app, collection, *kept, org_scope(collection, owner->companyId));
    if (!written) return c.reject(written.error());
    c.reply_text("null");
  });
}

}  // namespace vk::system
