// The data root's write-ahead log is folded into the collection files once
// the app has had no command for a moment: off the command path, on a
// thread of its own, one fold at a time. A command that arrives meanwhile
// runs at once, waiting at most for the fold's short locked steps (its plan
// and its renames).
#include <chrono>
#include <cstdio>

#include "bridge/registry.hpp"
#include "shell/shell.hpp"
#include "store/journal.hpp"
#include "store/root_lock.hpp"

namespace vk::shell {

namespace {

constexpr guint kIdleMillis = 2000;
constexpr guint kSoonMillis = 50;
guint g_idle_timer = 0;

gboolean on_idle(gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  g_idle_timer = 0;
  if (!shell.worker || !shell.folder) return G_SOURCE_REMOVE;
  if (!shell.worker->idle()) {
    fold_log_when_idle(shell);  // a command is on its way: after it
    return G_SOURCE_REMOVE;
  }
  // A fold under way: the next command's wait brings another.
  if (!shell.folder->idle()) return G_SOURCE_REMOVE;
  shell.folder->post([&shell] {
    auto folded = bridge::checkpoint_data_root(shell.states, std::chrono::milliseconds(200));
    if (!folded && folded.error() != store::kDataRootBusy)
      std::fprintf(stderr, "[store] the log was not folded: %s\n", folded.error().c_str());
  });
  return G_SOURCE_REMOVE;
}

}  // namespace

void fold_log_when_idle(Shell& shell) {
  if (g_idle_timer) g_source_remove(g_idle_timer);
  // A log grown large is folded as soon as the command thread is free.
  const auto* app = shell.states.get<store::AppState>();
  const guint wait = app && store::fold_wanted(*app) ? kSoonMillis : kIdleMillis;
  g_idle_timer = g_timeout_add(wait, on_idle, &shell);
}

}  // namespace vk::shell
