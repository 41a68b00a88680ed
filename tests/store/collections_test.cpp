/*
 * Pins how collection names turn into file names, which names are known and in what order, and
 * which count as plain.
 */
#include <gtest/gtest.h>

#include "store/collections.hpp"

namespace vk::store {
namespace {

// Names match exactly: "users" has its own file name, while "Users" and "users " fall to the
// general ".collection.json" ending. Even the empty name gets a file name, so refusing names is
// left to is_plain_collection_name.
TEST(Collections, FileNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"users", "users.accounts.json"},
      {"pos_orders", "pos-orders.sales.json"},
      {"audit_logs", "audit_logs.collection.json"},
      {"finance_settings", "finance_settings.json"},
      {"accounting_settings", "accounting_settings.json"},
      {"Users", "Users.collection.json"},
      {"users ", "users .collection.json"},
      {"work_board_config", "work_board_config.collection.json"},
      {"zimra_fiscal_state", "zimra_fiscal_state.collection.json"},
      {"", ".collection.json"},
  };
  for (auto [name, file] : cases) EXPECT_EQ(collection_file_name(name), file) << name;
}

// The size and five positions are fixed, so an insertion or a swap at those places shows up.
TEST(Collections, KnownList) {
  EXPECT_EQ(KNOWN_COLLECTIONS.size(), 39u);
  EXPECT_EQ(KNOWN_COLLECTIONS.front(), "users");
  EXPECT_EQ(KNOWN_COLLECTIONS[1], "orgs");
  EXPECT_EQ(KNOWN_COLLECTIONS[2], "invoices");
  EXPECT_EQ(KNOWN_COLLECTIONS[36], "chart_of_accounts");
  EXPECT_EQ(KNOWN_COLLECTIONS.back(), "accounting_settings");
  for (auto name : KNOWN_COLLECTIONS) EXPECT_TRUE(is_plain_collection_name(name)) << name;
}

TEST(Collections, PlainNames) {
  for (const char* ok : {"users", "A_b_9", "_"}) EXPECT_TRUE(is_plain_collection_name(ok)) << ok;
  for (const char* bad : {"", "../users", "a/b", "a.b", "a:b", "a b", "é", "a-b", "a\\b"})
    EXPECT_FALSE(is_plain_collection_name(bad)) << bad;
}

}  // namespace
}  // namespace vk::store
