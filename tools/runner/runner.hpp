// The headless back end: the same set-up step and dispatcher as the app,
// without a window. Used by varkona-run and varkona-cmd.
#pragma once

#include <optional>
#include <string>

#include "bridge/registry.hpp"
#include "core/result.hpp"
#include "json/json.hpp"

namespace vk::runner {

// The set-up step (data root, stored session, shared states) and the
// command table. On failure the text is the one the app prints before
// exiting with status 101.
Status start(bridge::States& states);

struct Outcome {
  enum Kind { Reply, Rejected };
  Kind kind = Reply;
  std::string text;      // the reply's JSON text, or the rejection text
  double millis = 0;     // wall time of the dispatch
};

// One call through the dispatcher; an unknown name is rejected with
// "Command {} not found" as the shell does. `body` nullopt: a raw byte body.
// Once the log has grown past its fold size, a fold starts after the call,
// beside the commands that follow (its time is not the call's).
Outcome run(const bridge::States& states, const std::string& command, std::optional<json::value> body);

inline constexpr int kSetupFailedStatus = 101;

// When it goes (a runner's orderly exit): waits for a fold under way, then
// folds the log when a fold is wanted (bridge::fold_at_exit). Held by a
// runner's main.
class FoldAtExit {
 public:
  explicit FoldAtExit(const bridge::States& states) : states_(states) {}
  FoldAtExit(const FoldAtExit&) = delete;
  FoldAtExit& operator=(const FoldAtExit&) = delete;
  ~FoldAtExit();

 private:
  const bridge::States& states_;
};

}  // namespace vk::runner
