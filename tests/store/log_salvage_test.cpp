#include "store/log_salvage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "store/collections.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/log.hpp"
#include "store/positions.hpp"
#include "store/fold.hpp"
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
    // The records kept, under a header of a new generation.
    const std::string log = file_text(log_file(root));
    EXPECT_EQ(log.substr(log.find('\n') + 1), lines[1]) << c.what;
    EXPECT_EQ(log.rfind(lines[0].substr(0, lines[0].size() - 1) + " ", 0), 0u) << log;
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

// Records set aside by one process while another has read them: the other
// reads the log again before it counts on a record number, so that no
// number stands for two changes. Every change both acknowledge is in what
// either reads and in the files their folds write; the record set aside is
// in none of them.
TEST(LogSalvage, ASetAsideIsSeenByAProcessThatHadReadTheRecords) {
  struct Case {
    const char* what;
    int damaged;        // the log line damaged (1: the first record)
    bool other_folds;   // the process that sets aside folds between its writes
  };
  const Case cases[] = {
      {"the last record; the other writes one record", 3, false},
      {"the last record; the other writes, folds and writes again", 3, true},
      {"a middle record; the other writes, folds and writes again", 2, true},
  };
  for (const auto& c : cases) {
    TempRoot root;
    AppState& app = root.app();
    for (const char* id : {"a", "b", "c"})
      ASSERT_TRUE(put_one(app, "notes", std::string(R"({"_id":")") + id + R"("})")) << c.what;
    ASSERT_EQ(read_text(app, "notes"), R"([{"_id":"a"},{"_id":"b"},{"_id":"c"}])") << c.what;
    auto lines = lines_of(file_text(log_file(root)));
    ASSERT_EQ(lines.size(), 4u) << c.what;
    lines[c.damaged][lines[c.damaged].size() - 20] ^= 0x01;
    std::string damaged;
    for (const auto& l : lines) damaged += l;
    put_text(log_file(root), damaged);
    const std::string kept = c.damaged == 3 ? R"({"_id":"a"},{"_id":"b"})" : R"({"_id":"a"})";

    // Another process, fresh, finds the damage, sets it aside and writes.
    ASSERT_TRUE(in_child([&] {
      forget_collections(app);
      if (!put_one(app, "notes", R"({"_id":"q1"})")) return false;
      if (c.other_folds && !checkpoint(app)) return false;
      return c.other_folds ? put_one(app, "notes", R"({"_id":"q2"})").ok() : true;
    })) << c.what;
    const std::string theirs = kept + (c.other_folds ? R"(,{"_id":"q1"},{"_id":"q2"})" : R"(,{"_id":"q1"})");

    // This one still holds the records set aside; it reads, writes, folds.
    EXPECT_EQ(read_text(app, "notes"), "[" + theirs + "]") << c.what;
    ASSERT_TRUE(put_one(app, "notes", R"({"_id":"p1"})")) << c.what;
    ASSERT_TRUE(checkpoint(app)) << c.what;
    const std::string all = "[" + theirs + R"(,{"_id":"p1"}])";
    EXPECT_EQ(read_text(app, "notes"), all) << c.what;
    // A fresh process reads the files the folds wrote and the log.
    ASSERT_TRUE(in_child([&] {
      forget_collections(app);
      return read_text(app, "notes") == all && checkpoint(app).ok() && read_text(app, "notes") == all;
    })) << c.what;
    forget_collections(app);
    EXPECT_EQ(read_text(app, "notes"), all) << c.what;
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
    // Told even when no record could be counted (a zero-byte log).
    auto notices = set_aside_notices(root.path());
    ASSERT_EQ(notices.size(), 1u) << c.what;
    EXPECT_EQ(notices[0].changes, c.changes) << c.what;
    EXPECT_NE(notices[0].message.find(path_text(aside[0])), std::string::npos) << notices[0].message;
    ASSERT_TRUE(checkpoint(root.app())) << c.what;
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"c"})")) << c.what;
    EXPECT_EQ(lines_of(file_text(log_file(root)))[0].substr(8, 32), own_id) << c.what;
    ASSERT_TRUE(checkpoint(root.app())) << c.what;
    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"},{"_id":"c"}])") << c.what;
  }
}

// Positions that cannot be trusted (past the log's end, a number or the
// log's id changed on the disk, bytes that do not read, none at all) are
// set aside and the whole log replayed: every change is there, the log is
// left as it is, new positions are written, and the user is told once.
TEST(LogSalvage, PositionsThatCannotBeTrustedAreSetAsideAndTheLogReplayed) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string& good, const std::string& log_id)> replace;  // "-": removed
  };
  const Case cases[] = {
      {"past the log", [](const std::string&, const std::string& id) {
         return positions_text(id, {{"notes", 99}});
       }},
      {"a number changed", [](std::string good, const std::string&) {
         good.replace(good.find(":1}"), 3, ":3}");
         return good;
       }},
      {"a digit of its log id changed", [](std::string good, const std::string& id) {
         std::size_t at = good.find(id) + 5;
         good[at] = good[at] == '0' ? '1' : '0';
         return good;
       }},
      {"bytes that do not read", [](std::string good, const std::string&) { return good.substr(0, good.size() / 2); }},
      {"missing", [](const std::string&, const std::string&) { return std::string("-"); }},
  };
  for (const auto& c : cases) {
    TempRoot root;
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"a"})"));
    ASSERT_TRUE(checkpoint(root.app()));
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"b"})"));
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"c"})"));
    const fs::path positions = root.path() / kLogFolder / kPositionsFileName;
    const std::string log = file_text(log_file(root));
    const std::string id = lines_of(log)[0].substr(8, 32);
    const std::string replaced = c.replace(file_text(positions), id);
    if (replaced == "-")
      fs::remove(positions);
    else
      put_text(positions, replaced);
    forget_collections(root.app());

    const std::string all = R"([{"_id":"a"},{"_id":"b"},{"_id":"c"}])";
    EXPECT_EQ(read_text(root.app(), "notes"), all) << c.what;
    EXPECT_EQ(file_text(log_file(root)), log) << c.what;
    const PositionsFile rewritten = read_positions_file(root.path() / kLogFolder);
    EXPECT_EQ(rewritten.state, PositionsFile::State::Good) << c.what;
    EXPECT_EQ(rewritten.log, id) << c.what;
    auto notices = set_aside_notices(root.path());
    ASSERT_EQ(notices.size(), 1u) << c.what;
    EXPECT_EQ(notices[0].message.rfind("The record of which changes the collection files hold ", 0), 0u)
        << notices[0].message;
    EXPECT_NE(notices[0].cause.find(path_text(positions)), std::string::npos) << notices[0].cause;
    if (replaced != "-") {
      auto aside = set_aside_files(root);
      ASSERT_EQ(aside.size(), 1u) << c.what;
      EXPECT_EQ(file_text(aside[0]), replaced) << c.what;
      EXPECT_EQ(notices[0].file, path_text(aside[0])) << c.what;
    }

    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "notes"), all) << c.what;
    EXPECT_EQ(set_aside_notices(root.path()).size(), 1u) << c.what;
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"d"})")) << c.what;
    ASSERT_TRUE(checkpoint(root.app())) << c.what;
    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"},{"_id":"b"},{"_id":"c"},{"_id":"d"}])") << c.what;
  }
}

// A collection file a fold wrote that is gone, or holds no byte (no write
// leaves one so), is told once; the changes since it was written are kept.
TEST(LogSalvage, AMissingOrEmptyCollectionFileIsTold) {
  for (const bool removed : {true, false}) {
    TempRoot root;
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"a"})"));
    ASSERT_TRUE(checkpoint(root.app()));
    ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"b"})"));
    const fs::path file = root.db() / collection_file_name("notes");
    if (removed)
      fs::remove(file);
    else
      put_text(file, "");
    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"b"}])");
    auto notices = set_aside_notices(root.path());
    ASSERT_EQ(notices.size(), 1u) << removed;
    EXPECT_EQ(notices[0].message.rfind("The file of the notes collection (" + path_text(file) + ") was ", 0), 0u)
        << notices[0].message;
    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"b"}])");
    EXPECT_EQ(set_aside_notices(root.path()).size(), 1u) << removed;
  }
}

// A collection file that does not open keeps the log from being folded:
// the user is told once, and the changes stay in the log.
TEST(LogSalvage, AFoldKeptFromAFileThatDoesNotOpenIsTold) {
  TempRoot root;
  ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"a"})"));
  ASSERT_TRUE(checkpoint(root.app()));
  ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"b"})"));
  const fs::path file = root.db() / collection_file_name("notes");
  std::string text = file_text(file);
  text[text.size() / 2] = text[text.size() / 2] == 'A' ? 'B' : 'A';
  put_text(file, text);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(checkpoint(root.app())) << i;
    auto notices = set_aside_notices(root.path());
    ASSERT_EQ(notices.size(), 1u) << i;
    EXPECT_EQ(notices[0].message.rfind("The file of the notes collection (" + path_text(file) + ") could not be read", 0),
              0u)
        << notices[0].message;
  }
  EXPECT_NE(file_text(log_file(root)).find("\n2 "), std::string::npos);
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
