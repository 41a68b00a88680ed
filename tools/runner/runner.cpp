/*
 * Times each command sent through the dispatcher, then checks whether the log is due for a
 * background fold. Call start first, since it registers the commands that run looks up. The fold
 * thread handle has no lock, so calls to run must not overlap.
 */
#include "runner.hpp"

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/setup.hpp"
#include "store/journal.hpp"
#include "store/root_lock.hpp"

namespace vk::runner {

namespace {

// The fold a runner makes while it runs, once the log has grown past its
// fold size: on a thread of its own, beside the commands, one at a time.
std::thread g_fold;
std::atomic<bool> g_folding{false};

void fold_when_wanted(const bridge::States& states) {
  const auto* app = states.get<store::AppState>();
  if (!app || !store::fold_wanted(*app) || g_folding.load()) return;
  // A finished thread stays joinable, and assigning over it would terminate the process; the flag
  // check above keeps this join short.
  if (g_fold.joinable()) g_fold.join();
  // Set before the thread exists, so its final reset cannot be overwritten.
  g_folding = true;
  // Captured by reference: states must outlive the fold.
  g_fold = std::thread([&states] {
    // A busy data root goes unreported; a later run call can try again.
    if (auto folded = bridge::checkpoint_data_root(states, std::chrono::seconds(2), nullptr, store::FoldWhen::Wanted);
        !folded && folded.error() != store::kDataRootBusy)
      std::cerr << "[store] the log was not folded: " << folded.error() << "\n";
    g_folding = false;
  });
}

}  // namespace

Status start(bridge::States& states) {
  if (auto s = app::setup(states); !s)
    return err("Failed to setup app: error encountered during setup hook: " + s.error());
  register_all_commands(bridge::registry());
  return {};
}

Outcome run(const bridge::States& states, const std::string& command, std::optional<json::value> body) {
  bridge::Invoke call{command, std::move(body)};
  auto t0 = std::chrono::steady_clock::now();
  auto answer = bridge::dispatch_command(bridge::registry(), states, call);
  auto t1 = std::chrono::steady_clock::now();
  Outcome out;
  out.millis = std::chrono::duration<double, std::milli>(t1 - t0).count();
  if (!answer) {
    out.kind = Outcome::Rejected;
    out.text = "Command " + command + " not found";
  } else {
    out.kind = answer->rejected ? Outcome::Rejected : Outcome::Reply;
    out.text = std::move(answer->text);
  }
  fold_when_wanted(states);
  return out;
}

FoldAtExit::~FoldAtExit() {
  // Joining first also keeps g_fold from being destroyed while joinable.
  if (g_fold.joinable()) g_fold.join();
  if (auto folded = bridge::fold_at_exit(states_); !folded)
    std::cerr << "[store] the log was not folded at exit: " << folded.error() << "\n";
}

}  // namespace vk::runner
