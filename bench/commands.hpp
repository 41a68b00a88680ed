// One command through the dispatcher, as the window's bridge sends it, for
// the benchmarks that run the real commands on a seeded data root.
#pragma once

#include <string>

#include "bridge/registry.hpp"
#include "json/json.hpp"
#include "support/owner_root.hpp"

namespace vk::bench {

// The reply's text; empty when the dispatcher gave none.
inline std::string dispatch(const vk::testing::OwnerRoot& s, const char* command, const json::value& args) {
  bridge::Invoke invoke{command, args};
  auto answer = bridge::dispatch_command(vk::testing::all_commands(), s.states, invoke);
  return answer ? answer->text : std::string();
}

inline bool succeeded(const std::string& reply) { return reply.rfind("{\"success\":true", 0) == 0; }

// The `_id` of the document a successful reply carries as its data; empty
// when there is none.
inline std::string data_id(const std::string& reply) {
  auto parsed = json::parse(reply);
  const json::value* data = parsed ? json::find(*parsed, "data") : nullptr;
  const auto* id = data ? json::find_string(*data, "_id") : nullptr;
  return id ? std::string(*id) : std::string();
}

}  // namespace vk::bench
