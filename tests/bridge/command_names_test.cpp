// The table of command names.
#include <gtest/gtest.h>

#include <set>

#include "bridge/command_names.hpp"

namespace vk::bridge {
namespace {

// Counts the distinct command names and name lengths, and checks that names use only lowercase
// ASCII letters and underscores, so adding or renaming a command may change these numbers.
TEST(CommandNames, UniqueAndOfTheKnownLengths) {
  std::set<std::string_view> names(kCommandNames.begin(), kCommandNames.end());
  EXPECT_EQ(names.size(), 279u);
  std::set<std::size_t> lengths;
  for (auto n : kCommandNames) {
    lengths.insert(n.size());
    for (char ch : n) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || ch == '_') << n;
  }
  EXPECT_EQ(lengths.size(), 36u);
  EXPECT_EQ(*lengths.begin(), 10u);
  EXPECT_EQ(*lengths.rbegin(), 51u);
  // Lengths from 10 to 51 make 42 possible values; these six gaps leave the 36 counted above.
  for (std::size_t missing : {17u, 44u, 47u, 48u, 49u, 50u}) EXPECT_FALSE(lengths.count(missing)) << missing;
  EXPECT_TRUE(names.count("auth_login"));
  EXPECT_TRUE(names.count("user_requests_get_user_requests_for_current_org_cmd"));
  EXPECT_TRUE(names.count("health_check"));
}

}  // namespace
}  // namespace vk::bridge
