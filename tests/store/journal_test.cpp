#include "store/journal.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "store/crypto.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/log.hpp"
#include "support/file_size_limit.hpp"
#include "support/in_child.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

namespace fs = std::filesystem;
using vk::testing::FileSizeLimit;
using vk::testing::TempRoot;
using vk::testing::in_child;

json::value doc(std::string_view text) { return *json::parse(text); }
json::array docs_of(std::string_view text) { return json::parse(text)->get_array(); }
std::string text_of(const json::array& docs) { return json::to_text(json::value(docs)); }
std::string read_text(AppState& app, std::string_view collection) {
  auto docs = read_docs(app, collection);
  return docs ? text_of(*docs) : "error: " + docs.error();
}
std::string file_text(const fs::path& p) {
  auto t = read_whole_file(p);
  return t ? *t : std::string();
}
void put_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }
fs::path log_file(const TempRoot& root) { return root.path() / kLogFolder / kLogFileName; }

Status put_one(AppState& app, std::string_view collection, std::string_view text) {
  Intent intent;
  intent.put(collection, doc(text));
  return intent.commit(app);
}


// A commit is a record in the log, seen at once by this process and by
// another at its next look; the files are not written until a checkpoint.
TEST(Journal, ACommitIsSeenHereAndByAnotherProcessAtItsNextLock) {
  TempRoot root;
  ASSERT_TRUE(write_docs(root.app(), "notes", docs_of(R"([{"_id":"a","n":1}])")));
  ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"b","n":2})"));
  EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a","n":1},{"_id":"b","n":2}])");
  EXPECT_FALSE(fs::exists(root.db() / "notes.collection.json"));
  EXPECT_EQ(unfolded_records(root.app()), 2u);
  auto held = read_docs_shared(root.app(), "notes");  // a view handed out is never changed
  ASSERT_TRUE(in_child([&] {
    return put_one(root.app(), "notes", R"({"_id":"a","n":3})") && put_one(root.app(), "tasks", R"({"_id":"t"})");
  }));
  ASSERT_TRUE(catch_up(root.app()));
  EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a","n":3},{"_id":"b","n":2}])");
  EXPECT_EQ(read_text(root.app(), "tasks"), R"([{"_id":"t"}])");
  EXPECT_EQ(text_of(**held), R"([{"_id":"a","n":1},{"_id":"b","n":2}])");
  // And the other way: the child sees what this process wrote.
  ASSERT_TRUE(put_one(root.app(), "tasks", R"({"_id":"u"})"));
  EXPECT_TRUE(in_child([&] {
    forget_collections(root.app());
    return catch_up(root.app()) && read_text(root.app(), "tasks") == R"([{"_id":"t"},{"_id":"u"}])";
  }));
}

// A process that died after its appends leaves records the files lack: a
// fresh start reads the files and replays them, as often as it starts.
TEST(Journal, ReplayAfterACrashGivesTheSameDocumentsAndTwiceIsHarmless) {
  TempRoot root;
  ASSERT_TRUE(write_docs(root.app(), "items", docs_of(R"([{"_id":"i1","q":5},{"_id":"i2","q":1}])")));
  ASSERT_TRUE(checkpoint(root.app()));
  Intent intent;
  intent.put("items", doc(R"({"_id":"i1","q":3})"));
  intent.remove("items", "i2");
  intent.put("moves", doc(R"({"_id":"m1","q":2})"));
  ASSERT_TRUE(intent.commit(root.app()));
  ASSERT_TRUE(put_one(root.app(), "items", R"({"_id":"i2","q":9})"));
  const std::string items = read_text(root.app(), "items"), moves = read_text(root.app(), "moves");
  EXPECT_EQ(items, R"([{"_id":"i1","q":3},{"_id":"i2","q":9}])");
  for (int start = 0; start < 2; ++start) {
    forget_collections(root.app());
    EXPECT_EQ(read_text(root.app(), "items"), items);
    EXPECT_EQ(read_text(root.app(), "moves"), moves);
  }
  // Folded, the log starts afresh after the last record and the positions
  // say what the files hold; a start reads only what follows.
  ASSERT_TRUE(checkpoint(root.app()));
  EXPECT_EQ(unfolded_records(root.app()), 0u);
  const std::string log_text = file_text(log_file(root));
  EXPECT_EQ(log_text.substr(log_text.rfind(' ')), " 4\n");
  auto positions = json::parse(file_text(root.path() / kLogFolder / kPositionsFileName));
  ASSERT_TRUE(positions);
  EXPECT_EQ(json::to_text(positions->at("held")), R"({"items":3,"moves":3})");
  ASSERT_TRUE(put_one(root.app(), "moves", R"({"_id":"m2"})"));
  forget_collections(root.app());
  EXPECT_EQ(read_text(root.app(), "items"), items);
  EXPECT_EQ(read_text(root.app(), "moves"), R"([{"_id":"m1","q":2},{"_id":"m2"}])");
  EXPECT_EQ(unfolded_records(root.app()), 1u);
}

// The plaintext of a collection file (and its envelope's shape).
std::string plaintext_of(const fs::path& file, const std::string& aad) {
  const std::string text = file_text(file);
  std::regex shape(R"(^\{"v":1,"algo":"AES-256-GCM","iv":"[A-Za-z0-9+/]{16}","tag":"[A-Za-z0-9+/]{22}==","data":"[A-Za-z0-9+/=]*"\}$)");
  EXPECT_TRUE(std::regex_match(text, shape)) << text;
  auto docs = decode_collection_file(text, aad);
  return docs ? text_of(*docs) : "error: " + docs.error();
}

TEST(Journal, ACheckpointWritesWhatADirectWriteOfTheDocumentsWrites) {
  TempRoot root, direct;
  ASSERT_TRUE(write_docs(root.app(), "pos_orders", docs_of(R"([{"_id":"o1","total":4,"lines":[{"q":1}]},7])")));
  ASSERT_TRUE(put_one(root.app(), "pos_orders", R"({"_id":"o2","name":"Zoë","z":1,"a":2})"));
  ASSERT_TRUE(checkpoint(root.app()));
  auto docs = read_docs(root.app(), "pos_orders");
  ASSERT_TRUE(docs);
  ASSERT_TRUE(write_collection_file(direct.db(), kDbName, "pos_orders", *docs));
  const std::string aad = "varkona:pos-orders.sales.json";
  const std::string folded = plaintext_of(root.db() / "pos-orders.sales.json", aad);
  EXPECT_EQ(folded, plaintext_of(direct.db() / "pos-orders.sales.json", aad));
  EXPECT_EQ(folded, R"([{"_id":"o1","lines":[{"q":1}],"total":4},7,{"_id":"o2","a":2,"name":"Zoë","z":1}])");
  EXPECT_EQ(fs::status(root.db() / "pos-orders.sales.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A full disk: the append fails, nothing is applied, the log stays whole and
// the next commit goes through.
TEST(Journal, AFailedAppendAppliesNothing) {
  TempRoot root;
  ASSERT_TRUE(put_one(root.app(), "notes", R"({"_id":"a"})"));
  json::array held = *read_docs(root.app(), "notes");
  {
    FileSizeLimit limit(fs::file_size(log_file(root)) + 64);
    Intent intent;
    intent.put("notes", doc(R"({"_id":"b","pad":")" + std::string(4096, 'x') + "\"}"));
    intent.put("tasks", doc(R"({"_id":"t"})"));
    EXPECT_FALSE(intent.commit(root.app(), {{"notes", &held}}));
    EXPECT_FALSE(write_docs(root.app(), "tasks", docs_of(R"([{"_id":"whole","pad":")" + std::string(4096, 'x') + "\"}]")));
  }
  EXPECT_EQ(text_of(held), R"([{"_id":"a"}])");
  EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"}])");
  EXPECT_EQ(read_text(root.app(), "tasks"), "[]");
  ASSERT_TRUE(put_one(root.app(), "tasks", R"({"_id":"t"})"));
  forget_collections(root.app());
  EXPECT_EQ(read_text(root.app(), "notes"), R"([{"_id":"a"}])");
  EXPECT_EQ(read_text(root.app(), "tasks"), R"([{"_id":"t"}])");
}

// A checkpoint that cannot read one of its collections (a folder stands in
// its file's place) fails before writing any file; the files and the log
// still agree, and once the way is clear the next checkpoint does the rest.
TEST(Journal, ACheckpointFailingHalfWayLeavesFilesAndLogAgreeing) {
  TempRoot root;
  ASSERT_TRUE(put_one(root.app(), "contacts", R"({"_id":"c"})"));
  ASSERT_TRUE(put_one(root.app(), "projects", R"({"_id":"p"})"));
  ASSERT_TRUE(put_one(root.app(), "tasks", R"({"_id":"t"})"));
  fs::create_directories(root.db() / "projects.work.json" / "inside");
  auto failed = checkpoint(root.app());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "read " + (root.db() / "projects.work.json").string() + ": Is a directory (os error 21)");
  // Every collection is read before any file is written: nothing was renamed.
  EXPECT_FALSE(fs::exists(root.db() / "contacts.crm.json"));
  EXPECT_EQ(unfolded_records(root.app()), 3u);
  fs::remove_all(root.db() / "projects.work.json");
  forget_collections(root.app());
  for (const char* c : {"contacts", "projects", "tasks"})
    EXPECT_EQ(read_text(root.app(), c).size(), 13u) << c << ": " << read_text(root.app(), c);
  ASSERT_TRUE(checkpoint(root.app()));
  EXPECT_EQ(unfolded_records(root.app()), 0u);
  forget_collections(root.app());
  EXPECT_EQ(read_text(root.app(), "projects"), R"([{"_id":"p"}])");
  for (auto& e : fs::directory_iterator(root.db()))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
}

// A get looks in the index of ids kept with the cached collection: every
// change, also one another process made, is seen by the next get.
TEST(Journal, TheIndexOfIdsFollowsEveryChange) {
  TempRoot root;
  ASSERT_TRUE(write_docs(root.app(), "tasks", docs_of(R"([{"_id":"a","orgId":"A"},{"_id":"b","orgId":"A","n":1}])")));
  auto get = [&](const char* id) {
    auto d = get_org_doc(root.app(), "tasks", "A", id);
    return d ? json::to_text(json::value(*d)) : d.error();
  };
  EXPECT_EQ(get("b"), R"({"_id":"b","n":1,"orgId":"A"})");
  ASSERT_TRUE(update_org_doc(root.app(), "tasks", "A", "b", json::object{{"n", 2}}));
  EXPECT_EQ(get("b"), R"({"_id":"b","n":2,"orgId":"A"})");
  auto view = read_docs_shared(root.app(), "tasks");
  ASSERT_TRUE(*delete_org_doc(root.app(), "tasks", "A", "a"));
  EXPECT_EQ(get("a"), "Document not found");
  EXPECT_EQ(get("b"), R"({"_id":"b","n":2,"orgId":"A"})");
  EXPECT_EQ((*view)->size(), 2u);
  ASSERT_TRUE(insert_doc_named(root.app(), "tasks", "A", json::object{{"n", 3}}, "taskId"));
  ASSERT_TRUE(in_child([&] { return put_one(root.app(), "tasks", R"({"_id":"c","orgId":"A"})").ok(); }));
  ASSERT_TRUE(catch_up(root.app()));
  EXPECT_EQ(get("c"), R"({"_id":"c","orgId":"A"})");
  EXPECT_EQ(read_docs(root.app(), "tasks")->size(), 3u);
  EXPECT_EQ(get_org_doc(root.app(), "tasks", "B", "c").error(), "Document not found");
}

// A look-up by a text member goes through an index kept with the cached
// collection; after every kind of change it finds exactly what looking
// through every document finds, in order.
TEST(Journal, TheIndexOfTextsFindsWhatLookingThroughFinds) {
  TempRoot root;
  AppState& app = root.app();
  ASSERT_TRUE(write_docs(app, "moves", docs_of(R"([{"_id":"a","ref":"r1"},{"_id":"b","ref":"r2"},
      {"_id":"c","ref":{"$oid":"r1"}},{"_id":"d","ref":"r1","orgId":"B"},{"_id":"e","ref":7}])")));
  auto scanned = [](const json::array& docs, std::string_view value, TextMatch match) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < docs.size(); ++i) {
      const json::value* ref = json::find(docs[i], "ref");
      auto text = !ref ? std::nullopt
                  : match == TextMatch::IdText ? record_id_text(*ref)
                  : ref->is_string() ? std::optional<std::string>(std::string(ref->get_string()))
                                     : std::nullopt;
      if (text && *text == value) at.push_back(i);
    }
    return at;
  };
  auto agree = [&](const std::string& step) {
    auto view = read_docs_shared(app, "moves");
    ASSERT_TRUE(view.ok()) << step;
    for (const char* value : {"r1", "r2", "r3", "7"})
      for (TextMatch match : {TextMatch::Text, TextMatch::IdText})
        EXPECT_EQ(positions_with_text(app, "moves", **view, "ref", value, match), scanned(**view, value, match))
            << step << ": " << value;
  };
  agree("as read");
  ASSERT_TRUE(put_one(app, "moves", R"({"_id":"a","ref":"r3"})"));  // a text changed in place
  agree("a text changed");
  ASSERT_TRUE(put_one(app, "moves", R"({"_id":"f","ref":"r2"})"));  // a document added
  agree("a document added");
  {  // many added, and one's text changed: the index grows past its room
    Intent intent;
    intent.put("moves", json::parse(R"({"_id":"c","ref":"r2"})").value());
    for (int i = 0; i < 40; ++i)
      intent.put("moves", json::object{{"_id", "g" + std::to_string(i)}, {"ref", "r" + std::to_string(1 + i % 3)}});
    ASSERT_TRUE(intent.commit(app));
  }
  agree("many documents added");
  auto held = read_docs_shared(app, "moves");  // a view kept while the collection changes
  ASSERT_TRUE(in_child([&] { return put_one(app, "moves", R"({"_id":"b","ref":"r1"})").ok(); }));
  ASSERT_TRUE(catch_up(app));
  agree("another process's change");
  EXPECT_EQ(positions_with_text(app, "moves", **held, "ref", "r2"), scanned(**held, "r2", TextMatch::Text));
  held->reset();
  {
    Intent intent;
    intent.remove("moves", "a");
    ASSERT_TRUE(intent.commit(app));
  }
  agree("a document removed");
  ASSERT_TRUE(write_docs(app, "moves", docs_of(R"([{"_id":"z","ref":"r2"},{"_id":"y","ref":"r1"}])")));
  agree("replaced whole");
}

// Commits on one thread while another folds the log again and again: no
// commit is lost, and the files with the log say what memory says.
TEST(Journal, CommitsRacingCheckpointsLoseNothing) {
  TempRoot root;
  AppState& app = root.app();
  constexpr int kCommits = 300;
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"count","n":0})"));
  std::atomic<bool> done{false};
  std::atomic<int> folds{0};
  std::string fold_error;
  std::thread folder([&] {
    while (!done.load() || folds.load() < 3) {
      if (auto folded = checkpoint(app); !folded) {
        fold_error = folded.error();
        return;
      }
      folds.fetch_add(1);
    }
  });
  for (int i = 0; i < kCommits; ++i) {
    Intent intent;
    intent.put("orders", json::object{{"_id", "o" + std::to_string(i)}, {"n", i}});
    intent.put("orders", json::object{{"_id", "count"}, {"n", i + 1}});
    intent.put("items", json::object{{"_id", "i" + std::to_string(i % 7)}, {"last", i}});
    ASSERT_TRUE(intent.commit(app));
  }
  done.store(true);
  folder.join();
  ASSERT_EQ(fold_error, "");
  auto expect_all = [&](const char* when) {
    auto orders = read_docs(app, "orders");
    ASSERT_TRUE(orders) << orders.error();
    EXPECT_EQ(orders->size(), kCommits + 1u) << when;
    const json::value* count = find_doc_by_id(*orders, "count");
    ASSERT_TRUE(count) << when;
    EXPECT_EQ(json::to_text(*count), R"({"_id":"count","n":300})") << when;
    EXPECT_EQ(read_docs(app, "items")->size(), 7u) << when;
  };
  expect_all("in memory");
  forget_collections(app);
  expect_all("from the files and the log");
  ASSERT_TRUE(checkpoint(app));
  EXPECT_EQ(unfolded_records(app), 0u);
  forget_collections(app);
  expect_all("from the files alone");
}

// The log starts afresh keeping the records after the folded one.
TEST(Journal, StartingTheLogAfreshKeepsLaterRecords) {
  TempRoot root;
  auto log = Log::open(root.path());
  ASSERT_TRUE(log);
  for (int i = 1; i <= 4; ++i)
    ASSERT_TRUE(log->append(json::array{json::object{{"collection", "n"}, {"put", json::array{json::object{{"_id", std::to_string(i)}}}}}}));
  ASSERT_TRUE(log->restart_after(2));
  auto reopened = Log::open(root.path());
  ASSERT_TRUE(reopened);
  auto kept = reopened->read_after(0);
  ASSERT_TRUE(kept) << kept.error();
  ASSERT_EQ(kept->size(), 2u);
  EXPECT_EQ(kept->at(0).seq, 3u);
  EXPECT_EQ(reopened->first_seq(), 3u);
  EXPECT_EQ(*reopened->append(json::array{}), 5u);
}

}  // namespace
}  // namespace vk::store
