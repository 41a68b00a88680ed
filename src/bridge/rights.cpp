/*
 * Holds the table of command rights, built and sorted by name on first use, and finds a command in
 * it by binary search. The sort and the search must order names alike, or entries would be missed.
 */
#include "bridge/rights.hpp"

#include <algorithm>

namespace vk::bridge {

namespace {

constexpr std::string_view kFiscalOwnerOnly = "Only the organisation owner can change fiscal settings";

Right no_session() { return Right{Right::Access::NoSession}; }
Right signed_in() { return Right{Right::Access::SignedIn}; }
Right owner(std::string_view refusal = {}) { return Right{Right::Access::Owner, {}, refusal}; }
// Keeps at most as many names as `modules` has places (three); places left over stay empty.
Right module_of(std::initializer_list<std::string_view> modules) {
  Right r{Right::Access::Module};
  std::copy_n(modules.begin(), std::min(modules.size(), r.modules.size()), r.modules.begin());
  return r;
}

std::vector<CommandRight> make_table() {
  std::vector<CommandRight> t = {
#include "bridge/rights_table.inc"
  };
  std::sort(t.begin(), t.end(), [](const CommandRight& a, const CommandRight& b) { return a.command < b.command; });
  return t;
}

}  // namespace

bool Right::opened_by(std::string_view module) const {
  // The empty name is refused because unused places are empty too: {"a", "", ""} would otherwise
  // be opened by "".
  return std::find(modules.begin(), modules.end(), module) != modules.end() && !module.empty();
}

std::string module_not_enabled(std::string_view module) {
  return "The " + std::string(module) + " module is not enabled for your account";
}

const std::vector<CommandRight>& command_rights() {
  static const std::vector<CommandRight> table = make_table();
  return table;
}

std::optional<Right> right_of(std::string_view command) {
  const auto& t = command_rights();
  auto it = std::lower_bound(t.begin(), t.end(), command,
                             [](const CommandRight& e, std::string_view name) { return e.command < name; });
  // lower_bound stops at the first name not below the one sought, which may be a different
  // command, so equality is checked as well.
  if (it == t.end() || it->command != command) return std::nullopt;
  return it->right;
}

}  // namespace vk::bridge
