#include "bridge/registry.hpp"

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

#include "bridge/call.hpp"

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

Registry& registry() {
  static Registry instance;
  return instance;
}

std::optional<Answer> dispatch_command(const Registry& registry, const States& states, const Invoke& call) {
  const Handler* handler = registry.find(call.command);
  if (!handler) return std::nullopt;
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

}  // namespace vk::bridge
