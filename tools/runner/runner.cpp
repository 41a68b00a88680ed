#include "runner.hpp"

#include <chrono>
#include <iostream>

#include "app/setup.hpp"

namespace vk::runner {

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
  return out;
}

FoldAtExit::~FoldAtExit() {
  if (auto folded = bridge::checkpoint_data_root(states_); !folded)
    std::cerr << "[store] the log was not folded at exit: " << folded.error() << "\n";
}

}  // namespace vk::runner
