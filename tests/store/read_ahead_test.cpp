#include "store/read_ahead.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "store/collections.hpp"
#include "store/file.hpp"
#include "store/fold.hpp"
#include "store/fs.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/log.hpp"
#include "store/log_salvage.hpp"
#include "support/in_child.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

namespace fs = std::filesystem;
using vk::testing::in_child;
using vk::testing::TempRoot;

std::string read_text(const AppState& app, std::string_view collection) {
  auto docs = read_docs(app, collection);
  return docs ? json::to_text(json::value(*docs)) : "error: " + docs.error();
}
// What a process starting afresh reads.
std::string cold_text(const AppState& app, std::string_view collection) {
  forget_collections(app);
  return read_text(app, collection);
}
Status put_one(const AppState& app, std::string_view collection, std::string_view text) {
  Intent intent;
  intent.put(collection, *json::parse(text));
  return intent.commit(app);
}
bool held(const AppState& app, const std::string& collection) { return state_of(app).cache.contains(collection); }

// Two collections with unfolded records over their files, one never written.
void seed(const AppState& app) {
  ASSERT_TRUE(write_docs(app, "orders", json::parse(R"([{"_id":"o1","n":1},{"_id":"o2","n":2}])")->get_array()));
  ASSERT_TRUE(write_docs(app, "items", json::parse(R"([{"_id":"i1","q":5}])")->get_array()));
  ASSERT_TRUE(checkpoint(app));
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o1","n":10})"));
  ASSERT_TRUE(put_one(app, "items", R"({"_id":"i2","q":1})"));
  forget_collections(app);
}

const std::vector<std::string> kNames = {"orders", "items", "never_written"};

// Read ahead, the collections are held before any read and answer as a
// fresh process's reads do, the records other processes appended between
// the look and the join included; a read made meanwhile takes what was
// read instead of decoding the file again.
TEST(ReadAhead, HeldCollectionsAnswerAsColdReadsWithOthersWritesMeanwhile) {
  for (const bool read_between : {false, true}) {
    TempRoot root;
    const AppState& app = root.app();
    seed(app);
    std::shared_ptr<const json::array> taken;
    ASSERT_TRUE(read_ahead_now(app, kNames, 2, [&] {
      ASSERT_TRUE(in_child([&] { return put_one(app, "orders", R"({"_id":"o3","n":3})").ok(); }));
      if (!read_between) return;
      auto docs = read_docs_shared(app, "orders");
      ASSERT_TRUE(docs);
      taken = *docs;
    }));
    for (const auto& name : kNames) EXPECT_TRUE(held(app, name)) << name << " read_between " << read_between;
    const std::string orders = R"([{"_id":"o1","n":10},{"_id":"o2","n":2},{"_id":"o3","n":3}])";
    if (taken) {
      EXPECT_EQ(json::to_text(json::value(*taken)), orders);
    }
    EXPECT_EQ(read_text(app, "orders"), orders);
    EXPECT_EQ(read_text(app, "items"), R"([{"_id":"i1","q":5},{"_id":"i2","q":1}])");
    EXPECT_EQ(read_text(app, "never_written"), "[]");
    // Later records reach the held collections as any cached one's do.
    ASSERT_TRUE(in_child([&] { return put_one(app, "items", R"({"_id":"i1","q":4})").ok(); }));
    ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o2","n":20})"));
    const std::string items = read_text(app, "items");
    const std::string later = read_text(app, "orders");
    EXPECT_EQ(items, R"([{"_id":"i1","q":4},{"_id":"i2","q":1}])");
    EXPECT_EQ(cold_text(app, "orders"), later);
    EXPECT_EQ(cold_text(app, "items"), items);
  }
}

// A file another process rewrote between the look and the join (its fold)
// is not taken for the one decoded: the next read reads the new file.
TEST(ReadAhead, AFileRewrittenMeanwhileIsDroppedAndReadAfresh) {
  TempRoot root;
  const AppState& app = root.app();
  seed(app);
  ASSERT_TRUE(read_ahead_now(app, kNames, 1, [&] {
    ASSERT_TRUE(in_child([&] {
      forget_collections(app);
      return put_one(app, "orders", R"({"_id":"o4","n":4})") && checkpoint(app);
    }));
  }));
  EXPECT_FALSE(held(app, "orders"));
  const std::string orders = R"([{"_id":"o1","n":10},{"_id":"o2","n":2},{"_id":"o4","n":4}])";
  EXPECT_EQ(read_text(app, "orders"), orders);
  EXPECT_EQ(cold_text(app, "orders"), orders);
}

// Reading ahead changes no failure: a damaged log is set aside as a
// command's catch-up sets it aside (the records before the damage stand),
// and a file that does not decode gives the read its own error.
TEST(ReadAhead, ADamagedLogOrFileReadsAsWithoutIt) {
  TempRoot root;
  const AppState& app = root.app();
  seed(app);
  ASSERT_TRUE(in_child([&] { return put_one(app, "orders", R"({"_id":"o5","n":5})").ok(); }));
  const fs::path log = root.path() / kLogFolder / kLogFileName;
  std::string text = *read_whole_file(log);
  text[text.size() - 20] ^= 0x01;  // in the last record
  std::ofstream(log, std::ios::binary | std::ios::trunc) << text;
  std::ofstream(root.db() / collection_file_name("items"), std::ios::binary | std::ios::trunc) << "{\"v\":1,";

  ASSERT_TRUE(read_ahead_now(app, kNames, 2));
  EXPECT_EQ(set_aside_notices(root.path()).size(), 1u);
  EXPECT_TRUE(held(app, "orders"));
  EXPECT_FALSE(held(app, "items"));
  const std::string orders = R"([{"_id":"o1","n":10},{"_id":"o2","n":2}])";
  EXPECT_EQ(read_text(app, "orders"), orders);
  const std::string items = read_text(app, "items");
  EXPECT_EQ(items.rfind("error: ", 0), 0u) << items;
  EXPECT_EQ(cold_text(app, "items"), items);
  EXPECT_EQ(cold_text(app, "orders"), orders);
}

}  // namespace
}  // namespace vk::store
