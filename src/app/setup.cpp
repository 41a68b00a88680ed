#include "app/setup.hpp"

#include <memory>

#include "auth/session_state.hpp"
#include "store/paths.hpp"

namespace vk::app {

Status setup(bridge::States& states) {
  auto root = store::resolve_data_root();
  if (!root) return err(root.error());
  auto app = std::make_shared<store::AppState>(store::AppState{*root});
  auto session = std::make_shared<auth::SessionState>();
  auth::restore_session(*session, store::secrets_dir(*app));
  states.manage(app);
  states.manage(session);
  return {};
}

}  // namespace vk::app
