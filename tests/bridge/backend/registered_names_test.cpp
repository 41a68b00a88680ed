// Over the whole back end: every registered command bears a name of the
// command table (modules register as they are built in).
#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/command_names.hpp"
#include "bridge/registry.hpp"
#include "bridge/rights.hpp"

namespace vk::bridge {
namespace {

TEST(RegisteredCommands, EveryNameIsInTheCommandTable) {
  Registry r;
  register_all_commands(r);
  for (const auto& name : r.names())
    EXPECT_NE(std::find(kCommandNames.begin(), kCommandNames.end(), name), kCommandNames.end())
        << name << " is not a command name";
}

// The table of rights holds every registered command, and only command
// names; the full table checks each command's right before it runs.
TEST(RegisteredCommands, EveryCommandHasItsRight) {
  Registry r;
  register_all_commands(r);
  for (const auto& name : r.names()) EXPECT_TRUE(right_of(name)) << name << " has no right in the table";
  for (const auto& [name, right] : command_rights()) {
    EXPECT_NE(std::find(kCommandNames.begin(), kCommandNames.end(), name), kCommandNames.end())
        << name << " is not a command name";
    if (right.access == Right::Access::Module) EXPECT_FALSE(right.modules[0].empty()) << name;
  }
  EXPECT_TRUE(r.gate()) << "the full table checks rights";
}

}  // namespace
}  // namespace vk::bridge
