// The command table and dispatch. Handlers are registered by exact name at
// start-up (each module's register_commands) and run one call at a time on
// the command thread; each sends exactly one answer.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "bridge/reply.hpp"
#include "bridge/rights.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/fold.hpp"

namespace vk::bridge {

// Shared states by type, registered by the set-up step.
class States {
 public:
  // Registers the value unless one of its type is registered already.
  template <class T>
  void manage(std::shared_ptr<T> v) {
    states_.try_emplace(std::type_index(typeid(T)), std::move(v));
  }
  template <class T>
  T* get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> states_;
};

// One call as the shell delivers it. `body` is empty for a raw byte body.
struct Invoke {
  std::string command;
  std::optional<json::value> body = json::value(json::object());
};

class Call;
using Handler = std::function<void(Call&)>;
// Whether the caller may run a command of that right (bridge/rights.hpp):
// the refusal, or none to go on. Asked before the handler, under the data
// root's lock, once the store has caught up with other processes.
using Gate = std::function<std::optional<std::string>(const Right& right, const States& states)>;

class Registry {
 public:
  // A name registered twice is a programming fault: throws std::logic_error.
  void add(std::string name, Handler handler);
  // Exact, case-sensitive match; nullptr for any other name.
  const Handler* find(std::string_view name) const;
  std::size_t size() const { return handlers_.size(); }
  // Every registered name, in ascending byte order.
  std::vector<std::string> names() const;

  // A collection the window's first screen reads (a module names those its
  // first commands read): the window's start-up reads them ahead
  // (store/read_ahead.hpp). Each name once, in the order named.
  void read_at_start(std::string collection);
  const std::vector<std::string>& read_at_start() const { return read_at_start_; }

  // The check of every command's right (the identity module sets it). A
  // table without one runs every handler unasked, as a test's table of one
  // module does.
  void set_gate(Gate gate) { gate_ = std::move(gate); }
  const Gate& gate() const { return gate_; }

 private:
  // Looked up by string_view without copying the name.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Handler, NameHash, std::equal_to<>> handlers_;
  std::vector<std::string> read_at_start_;
  Gate gate_;
};

// The process's command table, filled once by register_all_commands.
Registry& registry();

// Runs the named command; nullopt when no handler bears the name (the shell
// then rejects with "Command {} not found"). A known name always gives one
// answer: the handler's, the rejection of an argument that cannot be bound
// (BindError), or an internal rejection when the handler answered nothing,
// answered twice or threw. With a gate, a command the caller may not run is
// refused with the gate's text and its handler never runs; a command the
// table of rights does not hold is refused too.
std::optional<Answer> dispatch_command(const Registry& registry, const States& states, const Invoke& call);

// Folds the data root's write-ahead log into the collection files
// (store::plan_checkpoint, write_checkpoint_files, finish_checkpoint). The
// data root's lock is held only to plan the fold (waited for up to `wait`;
// a busy root is left for the next time) and to rename the files (waited
// for as long as a command waits): commands, of this process and of others,
// run while the files are written. Nothing without a managed data root.
// One fold at a time in a process; safe beside the command thread.
// With `held`, how long each locked step held the data root's lock (zero
// for a step not reached).
struct FoldHolds {
  std::chrono::nanoseconds plan{0}, finish{0};
};
// With store::FoldWhen::Wanted, nothing when the log is no longer past its
// fold size once caught up (another process folded it meanwhile).
Status checkpoint_data_root(const States& states, std::chrono::milliseconds wait = std::chrono::seconds(2),
                            FoldHolds* held = nullptr, store::FoldWhen when = store::FoldWhen::Always);

// What an orderly exit does with the log: folds it (checkpoint_data_root)
// only when a fold is wanted (store::fold_wanted: the log past its fold
// size). A shorter log stays: the next start replays it at the cost of its
// records, and folding it would rewrite each collection it touches whole.
Status fold_at_exit(const States& states);

}  // namespace vk::bridge

namespace vk {
// Generated: calls every command module's register_commands.
void register_all_commands(bridge::Registry& registry);
}  // namespace vk
