// The app's fold of the data root's log: the data root's lock is held to
// plan it and to rename its files, not while the files are written.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "bridge/registry.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/root_lock.hpp"
#include "support/temp_root.hpp"

namespace vk::bridge {
namespace {

using vk::testing::TempRoot;

Status put_one(const store::AppState& app, std::string_view text) {
  store::Intent intent;
  intent.put("orders", *json::parse(text));
  return intent.commit(app);
}

// A data root in the states, with one record in its log.
struct OneRecord {
  TempRoot root;
  States states;
  std::shared_ptr<store::AppState> app = std::make_shared<store::AppState>(root.app());
  OneRecord() {
    states.manage(app);
    EXPECT_TRUE(put_one(*app, R"({"_id":"o1"})"));
  }
};

TEST(Fold, ACommandRunsWhileTheFilesAreWritten) {
  OneRecord one;
  TempRoot& root = one.root;
  States& states = one.states;
  auto& app = one.app;
  int writes = 0;
  bool lock_free = false;
  store::set_fold_write_hook([&](std::string_view) {
    ++writes;
    // As a command would: the lock at once, and a commit under it.
    auto locked = store::lock_data_root(app->data_root, store::RootLock::Mode::Exclusive, std::chrono::milliseconds(0));
    lock_free = locked.ok();
    if (lock_free) lock_free = put_one(*app, R"({"_id":"o2"})").ok();
  });
  auto folded = checkpoint_data_root(states, std::chrono::milliseconds(0));
  store::set_fold_write_hook({});
  ASSERT_TRUE(folded) << folded.error();
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(lock_free) << "the data root's lock was held while the files were written";
  EXPECT_EQ(store::unfolded_records(*app), 1u);
  auto file = store::read_collection_file(root.db(), store::kDbName, "orders");
  ASSERT_TRUE(file);
  EXPECT_EQ(json::to_text(json::value(*file)), R"([{"_id":"o1"}])");
  ASSERT_TRUE(checkpoint_data_root(states));
  EXPECT_EQ(store::unfolded_records(*app), 0u);
}

// An orderly exit leaves a short log as it is (a fresh start replays it at
// the cost of its records) and folds one past its fold size.
TEST(Fold, AnOrderlyExitFoldsOnlyALogPastItsFoldSize) {
  OneRecord one;
  States& states = one.states;
  auto& app = one.app;
  ASSERT_TRUE(fold_at_exit(states));
  EXPECT_EQ(store::unfolded_records(*app), 1u);
  ASSERT_TRUE(put_one(*app, R"({"_id":"o2","text":")" + std::string(17u << 20, 'x') + R"("})"));
  ASSERT_TRUE(store::fold_wanted(*app));
  ASSERT_TRUE(fold_at_exit(states));
  EXPECT_EQ(store::unfolded_records(*app), 0u);
  EXPECT_FALSE(store::fold_wanted(*app));
}

}  // namespace
}  // namespace vk::bridge
