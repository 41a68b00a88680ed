#include "app/read_ahead.hpp"

#include <algorithm>
#include <thread>

#include "store/paths.hpp"
#include "store/read_ahead.hpp"

namespace vk::app {

void read_ahead_at_start(const bridge::Registry& registry) {
  auto root = store::resolve_data_root();
  if (!root) return;
  // Half the cores: the window's own start (its web process above all) keeps
  // the rest; one thread on a machine of two.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  store::read_ahead(store::AppState{*root}, registry.read_at_start(), std::clamp(cores / 2, 1u, 4u));
}

}  // namespace vk::app
