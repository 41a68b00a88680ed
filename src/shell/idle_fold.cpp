// The data root's write-ahead log is folded into the collection files once
// it has grown past its fold size (store::fold_wanted), off the command
// path: on a thread of its own, one fold at a time, when the command thread
// is free. A log below that size is never folded for the app being idle:
// a fresh start replays it at the cost of its records, while a fold
// rewrites every collection it touches whole. A command that arrives during
// a fold runs at once, waiting at most for the fold's short locked steps
// (its plan and its renames).
#include <chrono>
#include <cstdio>

#include "bridge/registry.hpp"
#include "shell/shell.hpp"
#include "store/journal.hpp"
#include "store/root_lock.hpp"

namespace vk::shell {

namespace {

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
  // A fold under way: the next command's reply brings another if needed.
  if (!shell.folder->idle()) return G_SOURCE_REMOVE;
  shell.folder->post([&shell] {
    auto folded =
        bridge::checkpoint_data_root(shell.states, std::chrono::milliseconds(200), nullptr, store::FoldWhen::Wanted);
    if (!folded && folded.error() != store::kDataRootBusy)
      std::fprintf(stderr, "[store] the log was not folded: %s\n", folded.error().c_str());
  });
  return G_SOURCE_REMOVE;
}

}  // namespace

void fold_log_when_idle(Shell& shell) {
  const auto* app = shell.states.get<store::AppState>();
  if (!app || !store::fold_wanted(*app) || g_idle_timer) return;
  g_idle_timer = g_timeout_add(kSoonMillis, on_idle, &shell);
}

}  // namespace vk::shell
