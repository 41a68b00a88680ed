// Who may run each command: the table beside the command registry. The
// dispatcher asks the registry's gate (set by the identity module) before a
// handler runs, so that no handler repeats these checks.
//
//   no session  the command is used before anyone signs in;
//   signed in   any signed-in person: the session, one's own profile and
//               requests, the shared look-ups every page needs;
//   module      a member whose allowed modules hold one of the named modules
//               (the page's module keys), and the organisation's owner;
//   owner       the organisation's owner only.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk::bridge {

struct Right {
  enum class Access { NoSession, SignedIn, Module, Owner };
  Access access = Access::SignedIn;
  // For Access::Module: the modules any one of which opens the command (the
  // first names the refusal); unused places are empty.
  std::array<std::string_view, 3> modules{};
  // For Access::Owner: the refusal of anyone else, when not the common one.
  std::string_view owner_refusal{};

  bool opened_by(std::string_view module) const;
};

// The refusal of a member whose account lacks the module.
std::string module_not_enabled(std::string_view module);

// The command's right; none for a name the table does not hold.
std::optional<Right> right_of(std::string_view command);

// Every command of the table with its right, in ascending order of names.
struct CommandRight {
  std::string_view command;
  Right right;
};
const std::vector<CommandRight>& command_rights();

}  // namespace vk::bridge
