/*
 * Spares a listing of the intents folder while its stamp equals the one kept in g_empty for that
 * data root; otherwise finish_intents runs and the stamp is taken anew.
 */
#include "store/pending_intents.hpp"

#include <mutex>
#include <string>
#include <unordered_map>

#include "store/intent.hpp"
#include "store/stamp.hpp"

namespace vk::store {

namespace {

std::mutex g_mutex;
std::unordered_map<std::string, PathStamp> g_empty;  // by data root: the folder as last found with no record

}  // namespace

Result<std::size_t> finish_pending_intents(const AppState& app) {
  const std::filesystem::path dir = app.data_root / kIntentsFolder;
  const std::string root = app.data_root.string();
  if (auto now = stamp_of(dir)) {
    std::lock_guard guard(g_mutex);
    auto it = g_empty.find(root);
    if (it != g_empty.end() && it->second == *now) return std::size_t{0};
  }
  // Read before the listing starts, so that the folder's stamp is judged against the beginning of
  // the look.
  const std::int64_t looked_at = wall_clock_ns();
  auto finished = finish_intents(app);
  std::lock_guard guard(g_mutex);
  // Dropped before the result is tested: after a failure no entry is left, and the next call looks
  // again.
  g_empty.erase(root);
  if (!finished) return finished;
  if (auto after = stamp_of(dir); after && settled_before(*after, looked_at)) g_empty[root] = *after;
  return finished;
}

}  // namespace vk::store
