#include "app/setup.hpp"

#include <iostream>
#include <memory>

#include "auth/session_state.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/log.hpp"
#include "store/paths.hpp"
#include "store/root_lock.hpp"

namespace vk::app {

namespace {

// Under the data root's lock: temporary files of writers that are gone are
// removed, writes a crash left half-done are finished, and the log's tail is
// read. A data root
// another process keeps busy is tidied by that process's next command.
void tidy_data_root(const store::AppState& app) {
  auto lock = store::lock_data_root(app.data_root);
  if (!lock) {
    std::cerr << "[store] start-up tidy skipped: " << lock.error() << std::endl;
    return;
  }
  store::remove_stale_temp_files(store::db_dir(app));
  store::remove_stale_temp_files(app.data_root / store::kIntentsFolder);
  store::remove_stale_temp_files(store::secrets_dir(app));
  store::remove_stale_temp_files(app.data_root / store::kLogFolder);
  if (auto finished = store::finish_intents(app); !finished)
    std::cerr << "[store] unfinished write not completed: " << finished.error() << std::endl;
  if (auto caught = store::catch_up(app); !caught) std::cerr << "[store] " << caught.error() << std::endl;
}

}  // namespace

Status setup(bridge::States& states) {
  auto root = store::resolve_data_root();
  if (!root) return err(root.error());
  auto app = std::make_shared<store::AppState>(store::AppState{*root});
  tidy_data_root(*app);
  auto session = std::make_shared<auth::SessionState>();
  auth::restore_session(*session, store::secrets_dir(*app));
  states.manage(app);
  states.manage(session);
  return {};
}

}  // namespace vk::app
