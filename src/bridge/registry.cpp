#include "bridge/registry.hpp"

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

#include "bridge/call.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/paths.hpp"
#include "store/pending_intents.hpp"
#include "store/root_lock.hpp"

namespace vk::bridge {

void Registry::add(std::string name, Handler handler) {
  auto [it, inserted] = handlers_.try_emplace(std::move(name), std::move(handler));
  if (!inserted) throw std::logic_error("command registered twice: " + it->first);
}

const Handler* Registry::find(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  out.reserve(handlers_.size());
  for (const auto& [name, handler] : handlers_) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

void Registry::read_at_start(std::string collection) {
  if (std::find(read_at_start_.begin(), read_at_start_.end(), collection) == read_at_start_.end())
    read_at_start_.push_back(std::move(collection));
}

Registry& registry() {
  static Registry instance;
  return instance;
}

std::optional<Answer> dispatch_command(const Registry& registry, const States& states, const Invoke& call) {
  const Handler* handler = registry.find(call.command);
  if (!handler) return std::nullopt;
  // One writer at a time on the data root, across processes: the lock is
  // held for the command's whole run, a write another process left
  // half-done is finished, and what others appended to the log is applied,
  // before this command reads anything.
  std::optional<store::RootLock> root_lock;
  if (const auto* app = states.get<store::AppState>()) {
    store::decode_log_ahead(*app, true);
    auto locked = store::lock_data_root(app->data_root);
    if (!locked) return Answer::reject(locked.error());
    root_lock.emplace(std::move(*locked));
    if (auto finished = store::finish_pending_intents(*app); !finished)
      return Answer::reject("An unfinished write could not be completed: " + finished.error());
    // What other processes committed since this one last looked.
    if (auto caught = store::catch_up(*app); !caught) return Answer::reject(caught.error());
  }
  if (const Gate& gate = registry.gate()) {
    auto right = right_of(call.command);
    if (!right) return Answer::reject("internal error in command `" + call.command + "`: no right is set for it");
    if (auto refused = gate(*right, states)) return Answer::reject(std::move(*refused));
  }
  Call c(call, states);
  try {
    (*handler)(c);
  } catch (const BindError& e) {
    return Answer::reject(e.rejection);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the process
  } catch (const std::exception& e) {
    return Answer::reject("internal error in command `" + call.command + "`: " + e.what());
  }
  if (!c.answered()) return Answer::reject("internal error in command `" + call.command + "`: no answer was sent");
  return c.take_answer();
}

Status checkpoint_data_root(const States& states, std::chrono::milliseconds wait, FoldHolds* held,
                            store::FoldWhen when) {
  const auto* app = states.get<store::AppState>();
  if (!app) return {};
  using Clock = std::chrono::steady_clock;
  FoldHolds ignored;
  FoldHolds& holds = held ? *held : ignored;
  holds = {};
  // Under the lock as a command: a write another process left half-done is
  // finished first. `since` is when the lock was taken.
  auto locked_step = [&](std::chrono::milliseconds limit, Clock::time_point& since) -> Result<store::RootLock> {
    auto locked = store::lock_data_root(app->data_root, store::RootLock::Mode::Exclusive, limit);
    since = Clock::now();
    if (!locked) return err(locked.error());
    if (auto finished = store::finish_pending_intents(*app); !finished) return err(finished.error());
    return locked;
  };
  // Made after the lock, so gone just before it: the step's time under it.
  struct HeldFor {
    std::chrono::nanoseconds& into;
    Clock::time_point since;
    ~HeldFor() { into = Clock::now() - since; }
  };
  Clock::time_point since;
  store::PlannedFold fold;
  store::decode_log_ahead(*app);
  {
    auto locked = locked_step(wait, since);
    if (!locked) return err(locked.error());
    const HeldFor step{holds.plan, since};
    auto planned = store::plan_checkpoint(*app, when);
    if (!planned) return err(planned.error());
    fold = std::move(*planned);
  }
  if (fold.empty()) return {};
  if (auto written = store::write_checkpoint_files(*app, fold); !written) return written;
  auto locked = locked_step(std::max(wait, store::kRootLockWait), since);
  if (!locked) return err(locked.error());  // the files are discarded
  const HeldFor step{holds.finish, since};
  return store::finish_checkpoint(*app, fold);
}

Status fold_at_exit(const States& states) {
  const auto* app = states.get<store::AppState>();
  if (!app || !store::fold_wanted(*app)) return {};
  return checkpoint_data_root(states, std::chrono::seconds(2), nullptr, store::FoldWhen::Wanted);
}

}  // namespace vk::bridge
