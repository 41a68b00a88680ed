// The commands without a module prefix: the back end's health, the data
// paths and the raw store commands. All reply with bare values; the raw
// store commands reject with the store's error text.
#include "bridge/call.hpp"
#include "store/inspect.hpp"
#include "store/raw.hpp"
#include "system/health.hpp"

namespace vk::system {

void register_commands(bridge::Registry& r) {
  r.add("health_check", [](bridge::Call& c) { c.reply_text(health_text()); });

  r.add("get_app_paths", [](bridge::Call& c) {
    auto& app = c.state<store::AppState>("state");
    c.reply_text(store::app_paths_text(store::app_paths(app)));
  });

  r.add("list_db_collections", [](bridge::Call& c) {
    auto& app = c.state<store::AppState>("state");
    c.reply_text(store::collection_infos_text(store::list_db_collections(app)));
  });

  r.add("read_collection", [](bridge::Call& c) {
    auto& app = c.state<store::AppState>("state");
    auto collection = c.text("collection");
    auto docs = store::read_collection(app, collection);
    if (!docs) return c.reject(docs.error());
    c.reply_value(*docs);
  });

  r.add("write_collection", [](bridge::Call& c) {
    auto& app = c.state<store::AppState>("state");
    auto collection = c.text("collection");
    auto docs = c.list("docs");
    auto written = store::write_collection(app, collection, docs);
    if (!written) return c.reject(written.error());
    c.reply_text("null");
  });
}

}  // namespace vk::system
