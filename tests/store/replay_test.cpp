// Catching up with other processes: what another process folds is not read
// again, and a log any process has grown past its fold size asks for a fold.
#include <gtest/gtest.h>

#include <string>

#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/journal.hpp"
#include "support/in_child.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

using vk::testing::in_child;
using vk::testing::TempRoot;

json::array docs_of(std::string_view text) { return json::parse(text)->get_array(); }
std::string text_of(const json::array& docs) { return json::to_text(json::value(docs)); }

Status put_one(const AppState& app, std::string_view collection, std::string_view text) {
  Intent intent;
  intent.put(collection, *json::parse(text));
  return intent.commit(app);
}

// The process keeps its parsed documents across another's fold (the files
// it wrote hold nothing this one lacks), and what both see stays the same:
// here, in another process and at a fresh start.
TEST(Replay, AnotherProcesssFoldIsNotReadAgain) {
  TempRoot root;
  const AppState& app = root.app();
  ASSERT_TRUE(write_docs(app, "orders", docs_of(R"([{"_id":"o1","n":1},{"_id":"o2","n":2}])")));
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o1","n":10})"));
  // Another's record, seen here before the other folds.
  ASSERT_TRUE(in_child([&] { return put_one(app, "orders", R"({"_id":"o3","n":3})").ok(); }));
  auto before = read_docs_shared(app, "orders");
  ASSERT_TRUE(before);
  ASSERT_TRUE(in_child([&] {
    forget_collections(app);
    return checkpoint(app).ok();
  }));
  auto after = read_docs_shared(app, "orders");
  ASSERT_TRUE(after);
  EXPECT_EQ(before->get(), after->get()) << "the collection was parsed again after another process's fold";
  EXPECT_EQ(text_of(**after), R"([{"_id":"o1","n":10},{"_id":"o2","n":2},{"_id":"o3","n":3}])");
  EXPECT_EQ(unfolded_records(app), 0u);
  before->reset();
  after->reset();
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o2","n":20})"));
  const std::string latest = R"([{"_id":"o1","n":10},{"_id":"o2","n":20},{"_id":"o3","n":3}])";
  EXPECT_EQ(text_of(*read_docs(app, "orders")), latest);
  ASSERT_TRUE(in_child([&] {
    forget_collections(app);
    auto fresh = read_docs(app, "orders");
    return fresh && text_of(*fresh) == latest;
  }));
  forget_collections(app);
  EXPECT_EQ(text_of(*read_docs(app, "orders")), latest);
}

// A process that only reads (a runner, say) is asked to fold a log another
// process grew past its fold size.
TEST(Replay, ALogGrownPastItsFoldSizeByAnotherAsksForAFold) {
  TempRoot root;
  const AppState& app = root.app();
  ASSERT_TRUE(read_docs(app, "notes"));
  EXPECT_FALSE(fold_wanted(app));
  ASSERT_TRUE(in_child([&] {
    // Two records of 9 MB of text each.
    json::array big;
    for (int i = 0; i < 2; ++i)
      big.push_back(json::object{{"_id", "n" + std::to_string(i)}, {"text", std::string(9u << 20, 'x')}});
    return write_docs(app, "notes", json::array{big[0]}).ok() && write_docs(app, "notes", big).ok();
  }));
  EXPECT_FALSE(fold_wanted(app)) << "asking never looks";
  ASSERT_TRUE(read_docs_shared(app, "notes"));
  EXPECT_TRUE(fold_wanted(app));
  ASSERT_TRUE(checkpoint(app));
  EXPECT_FALSE(fold_wanted(app));
}

}  // namespace
}  // namespace vk::store
