#include "store/log_salvage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/log.hpp"
#include "support/in_child.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

namespace fs = std::filesystem;
using vk::testing::in_child;
using vk::testing::TempRoot;

std::string file_text(const fs::path& p) {
  auto t = read_whole_file(p);
  return t ? *t : std::string();
}
void put_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }
fs::path log_file(const TempRoot& root) { return root.path() / kLogFolder / kLogFileName; }
std::string read_text(AppState& app, std::string_view collection) {
  auto docs = read_docs(app, collection);
  return docs ? json::to_text(json::value(*docs)) : "error: " + docs.error();
}
Status put_one(AppState& app, std::string_view collection, std::string_view text) {
  Intent intent;
  intent.put(collection, *json::parse(text));
  return intent.commit(app);
}
// The log's lines, each with its line feed: the header first.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t nl = text.find('\n', at);
    out.push_back(text.substr(at, nl + 1 - at));
    at = nl + 1;
  }
  return out;
}
std::vector<fs::path> set_aside_files(const TempRoot& root) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(root.path() / kLogFolder))
    if (e.path().filename().string().ends_with(".set-aside")) out.push_back(e.path());
  return out;
}

// A record that does not read, however it came to be, is set aside with
// every record after it, byte for byte; the records before it are the log,
// the data root opens and takes new changes, and the user is told.
TEST(LogSalvage, ADamagedRecordIsSetAsideWithAllAfterItAndTheRootOpens) {
  TempRoot other;
  ASSERT_TRUE(put_one(other.app(), "notes", R"({"_id":"x"})"));
  ASSERT_TRUE(put_one(other.app(), "notes", R"({"_id":"y"})"));
  const std::string foreign_line2 = lines_of(file_text(log_file(other)))[2];
  struct Case {
    const char* what;
    std::function<std::vector<std::string>(std::vector<std::string>)> damage;
  };
  const Case cases[] = {
      {"a flipped byte",
       [](auto l) {
         l[2][l[2].size() - 20] ^= 0x01;
         return l;
       }},
      {"a flipped line feed",
       [](auto l) {
         l[2].back() = ' ';
         return l;
       }},
      {"records swapped", [](auto l) { return std::vector{l[0], l[1], l[3], l[2]}; }},
      {"a record of another data root", [&](auto l) { return std::vector{l[0], l[1], foreign_line2, l[3]}; }},
  };
  for (const auto& c : cases) {
    TempRoot root;
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"a"})"));
    ASSERT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"}])");
    // Another process's records, damaged on the disk before this one reads them.
    ASSERT_TRUE(in_child([&] {
      return put_one(root.app(), "notes", R"({"_id":"b"})") && put_one(root.app(), "notes", R"({"_id":"c"})");
    }));
    const auto lines = lines_of(file_text(log_file(root)));
    ASSERT_EQ(lines.size(), 4u);
    std::string damaged;
    for (const auto& l : c.damage(lines)) damaged += l;
    put_text(log_file(root), damaged);

    ASSERT_TRUE(catch_up(root.app())) << c.what;
    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"}])") << c.what;
    EXPECT_EQ(file_text(log_file(root)), lines[0] + lines[1]) << c.what;
    auto aside = set_aside_files(root);
    ASSERT_EQ(aside.size(), 1u) << c.what;
    EXPECT_EQ(file_text(aside[0]), damaged.substr(lines[0].size() + lines[1].size())) << c.what;
    auto notices = set_aside_notices(root.path());
    ASSERT_EQ(notices.size(), 1u) << c.what;
    EXPECT_EQ(notices[0].changes, 2u) << c.what;
    EXPECT_EQ(notices[0].message, "2 recent changes could not be read and were set aside in " + path_text(aside[0]) +
                                      "; your other records are safe")
        << c.what;
    EXPECT_EQ(notices[0].cause.rfind("damaged write-ahead log record ", 0), 0u) << notices[0].cause;

    // New changes go on after the records kept, here and in a fresh start.
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"d"})")) << c.what;
    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"},{"_id":"d"}])") << c.what;
    ASSERT_TRUE(checkpoint(root.app())) << c.what;
    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"},{"_id":"d"}])") << c.what;
    EXPECT_EQ(set_aside_files(root).size(), 1u) << c.what;
  }
}

// A log that is not this data root's (copied from another with the same
// key), a zero-byte log and a header that does not read are set aside whole
// and never folded; the next change starts a log under this root's id.
TEST(LogSalvage, AForeignOrHeaderlessLogIsSetAsideWholeAndNeverFolded) {
  TempRoot other;
  ASSERT_TRUE(put_one(other.app(), "notes", R"({"_id":"foreign","orgId":"elsewhere"})"));
  const std::string foreign = file_text(log_file(other));
  struct Case {
    const char* what;
    std::function<std::string(const std::string& own)> replace;
    std::uint64_t changes;
  };
  const Case cases[] = {
      {"another root's log", [&](const std::string&) { return foreign; }, 1},
      {"a zero-byte log", [](const std::string&) { return std::string(); }, 0},
      {"a bad header", [](const std::string& own) { return "VKLOG 9" + own.substr(7); }, 1},
  };
  for (const auto& c : cases) {
    TempRoot root;
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"a"})"));
    ASSERT_TRUE(checkpoint(root.app()));
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"b"})"));
    const std::string own = file_text(log_file(root));
    const std::string own_id = lines_of(own)[0].substr(8, 32);
    const std::string replaced = c.replace(own);
    put_text(log_file(root), replaced);
    forget_collections(root.app());

    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"}])") << c.what;
    EXPECT_FALSE(fs::exists(log_file(root))) << c.what;
    auto aside = set_aside_files(root);
    ASSERT_EQ(aside.size(), 1u) << c.what;
    EXPECT_EQ(file_text(aside[0]), replaced) << c.what;
    EXPECT_EQ(set_aside_notices(root.path()).size(), c.changes ? 1u : 0u) << c.what;
    ASSERT_TRUE(checkpoint(root.app())) << c.what;
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"c"})")) << c.what;
    EXPECT_EQ(lines_of(file_text(log_file(root)))[0].substr(8, 32), own_id) << c.what;
    ASSERT_TRUE(checkpoint(root.app())) << c.what;
    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"},{"_id":"c"}])") << c.what;
  }
}

// Positions that say the files hold records the log does not have are
// refused: nothing is taken as folded, and nothing is folded over them.
TEST(LogSalvage, PositionsPastTheLogAreRefusedAndNothingIsTakenAsDone) {
  TempRoot root;
  ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"a"})"));
  ASSERT_TRUE(checkpoint(root.app()));
  ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"b"})"));
  const fs::path positions = root.path() / kLogFolder / kPositionsFileName;
  const std::string good = file_text(positions);
  const std::string id = lines_of(file_text(log_file(root)))[0].substr(8, 32);
  put_text(positions, R"({"log":")" + id + R"(","held":{"notes":99}})");
  forget_collections(root.app());
  auto read = read_docs(root.app(), "notes");
  ASSERT_FALSE(read);
  EXPECT_NE(read.error().find("through record 99, but the log"), std::string::npos) << read.error();
  EXPECT_NE(read.error().find("ends at record 2"), std::string::npos) << read.error();
  EXPECT_FALSE(checkpoint(root.app()));
  EXPECT_FALSE(put_one(root.app(), "notes", R"({"_id":"c"})"));
  put_text(positions, good);
  forget_collections(root.app());
  EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"},{"_id":"b"}])");
}

// Under a key that opens nothing of the data root the records are not
// damaged: nothing is set aside, and the right key reads them all.
TEST(LogSalvage, AnotherKeySetsNothingAside) {
  TempRoot root;
  ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"a"})"));
  ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"b"})"));
  const std::string before = file_text(log_file(root));
  forget_collections(root.app());
  ::setenv("LOCAL_DB_ENCRYPTION_KEY", "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100", 1);
  EXPECT_FALSE(read_docs(root.app(), "notes"));
  ::setenv("LOCAL_DB_ENCRYPTION_KEY", vk::testing::kTestKey, 1);
  EXPECT_EQ(file_text(log_file(root)), before);
  EXPECT_TRUE(set_aside_files(root).empty());
  forget_collections(root.app());
  EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"},{"_id":"b"}])");
}

}  // namespace
}  // namespace vk::store
