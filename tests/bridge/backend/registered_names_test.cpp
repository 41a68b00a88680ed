// Over the whole back end: every registered command bears a name of the
// command table (modules register as they are built in).
#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/command_names.hpp"
#include "bridge/registry.hpp"

namespace vk::bridge {
namespace {

TEST(RegisteredCommands, EveryNameIsInTheCommandTable) {
  Registry r;
  register_all_commands(r);
  for (const auto& name : r.names())
    EXPECT_NE(std::find(kCommandNames.begin(), kCommandNames.end(), name), kCommandNames.end())
        << name << " is not a command name";
}

}  // namespace
}  // namespace vk::bridge
