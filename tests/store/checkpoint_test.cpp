// The checkpoint in its steps: the files are written from their own reading
// of the files and the log, while commits go on beside them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/docs.hpp"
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
using vk::testing::TempRoot;
using vk::testing::in_child;

json::array docs_of(std::string_view text) { return json::parse(text)->get_array(); }
std::string text_of(const json::array& docs) { return json::to_text(json::value(docs)); }
std::string read_text(AppState& app, std::string_view collection) {
  auto docs = read_docs(app, collection);
  return docs ? text_of(*docs) : "error: " + docs.error();
}
// What the collection's file holds, read as it stands (without the log).
std::string file_docs(const TempRoot& root, std::string_view collection) {
  auto docs = read_collection_file(root.db(), kDbName, collection);
  return docs ? text_of(*docs) : "error: " + docs.error();
}
// The plaintext of the collection's file, byte for byte.
std::string plaintext(const fs::path& db, std::string_view collection) {
  const std::string name = collection_file_name(collection);
  auto text = read_whole_file(db / name);
  if (!text) return "error: " + text.error();
  auto docs = decode_collection_file(*text, std::string(kDbName) + ":" + name);
  return docs ? json::to_text(json::value(*docs)) : "error: " + docs.error();
}
Status put_one(AppState& app, std::string_view collection, std::string_view text) {
  Intent intent;
  intent.put(collection, *json::parse(text));
  return intent.commit(app);
}
std::size_t temp_files(const TempRoot& root) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(root.db()))
    if (e.path().filename().string().find(".tmp.") != std::string::npos) ++n;
  return n;
}

// Sets the hook for the scope.
struct FoldWriteHook {
  explicit FoldWriteHook(std::function<void(std::string_view)> hook) { set_fold_write_hook(std::move(hook)); }
  ~FoldWriteHook() { set_fold_write_hook({}); }
};

// A commit made while the files are being written goes to the log and
// changes the cached collection in place (no copy for the fold's sake); the
// fold's rename keeps it in the log, and the next fold puts it in the files.
TEST(Checkpoint, ACommitWhileTheFilesAreWrittenIsKeptAndFoldedNext) {
  TempRoot root;
  AppState& app = root.app();
  ASSERT_TRUE(write_docs(app, "orders", docs_of(R"([{"_id":"o1","n":1}])")));
  ASSERT_TRUE(checkpoint(app));
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o2","n":2})"));
  const json::array* cached = read_docs_shared(app, "orders")->get();
  int calls = 0;
  const json::array* during = nullptr;
  long held_during = 0;
  {
    FoldWriteHook hook([&](std::string_view collection) {
      if (collection != "orders" || calls++) return;
      ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o3","n":3})"));
      ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o1","n":4})"));
      auto view = read_docs_shared(app, "orders");
      during = view->get();
      held_during = view->use_count();
    });
    ASSERT_TRUE(checkpoint(app));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(during, cached) << "a commit during the fold copied the collection";
  EXPECT_EQ(held_during, 2) << "the cache and this view alone hold the documents";
  EXPECT_EQ(read_docs_shared(app, "orders")->get(), cached);
  // The files hold the planned records, the log the two made meanwhile.
  EXPECT_EQ(file_docs(root, "orders"), R"([{"_id":"o1","n":1},{"_id":"o2","n":2}])");
  EXPECT_EQ(unfolded_records(app), 2u);
  const std::string all = R"([{"_id":"o1","n":4},{"_id":"o2","n":2},{"_id":"o3","n":3}])";
  EXPECT_EQ(read_text(app, "orders"), all);
  forget_collections(app);
  EXPECT_EQ(read_text(app, "orders"), all) << "from the files and the log";
  ASSERT_TRUE(checkpoint(app));
  EXPECT_EQ(unfolded_records(app), 0u);
  EXPECT_EQ(file_docs(root, "orders"), all);
  EXPECT_EQ(temp_files(root), 0u);
}

// The next fold writes exactly the collections the records left in the log
// name: one first named by a commit while the files were written is folded,
// one whose records the first fold took is not written again.
TEST(Checkpoint, TheNextFoldWritesTheCollectionsTheRecordsLeftNameAndNoOther) {
  TempRoot root;
  AppState& app = root.app();
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o1"})"));
  ASSERT_TRUE(put_one(app, "contacts", R"({"_id":"c1"})"));
  {
    FoldWriteHook hook([&](std::string_view collection) {
      if (collection == "orders") ASSERT_TRUE(put_one(app, "invoices", R"({"_id":"i1"})"));
    });
    ASSERT_TRUE(checkpoint(app));
  }
  EXPECT_EQ(file_docs(root, "invoices"), "[]");
  const auto contacts_before = fs::last_write_time(root.db() / collection_file_name("contacts"));
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o2"})"));
  ASSERT_TRUE(checkpoint(app));
  EXPECT_EQ(unfolded_records(app), 0u);
  EXPECT_EQ(file_docs(root, "invoices"), R"([{"_id":"i1"}])");
  EXPECT_EQ(file_docs(root, "orders"), R"([{"_id":"o1"},{"_id":"o2"}])");
  EXPECT_EQ(fs::last_write_time(root.db() / collection_file_name("contacts")), contacts_before);
  // A process starting afresh folds from what the log holds alone.
  ASSERT_TRUE(put_one(app, "contacts", R"({"_id":"c2"})"));
  forget_collections(app);
  ASSERT_TRUE(checkpoint(app));
  EXPECT_EQ(file_docs(root, "contacts"), R"([{"_id":"c1"},{"_id":"c2"}])");
}

// Every folded file is, in plaintext, byte for byte what a direct write of
// the cached documents gives: collections with and without a file, held in
// memory or not, changed by puts, removes, replacements and whole writes,
// in one fold with commits made between its steps.
TEST(Checkpoint, TheFilesAreWhatADirectWriteOfTheCachedDocumentsGives) {
  TempRoot root;
  AppState& app = root.app();
  ASSERT_TRUE(write_docs(app, "items", docs_of(R"([{"_id":"i1","orgId":"A","q":5},{"_id":"i2","orgId":"B","q":1},7])")));
  ASSERT_TRUE(write_docs(app, "notes", docs_of(R"([{"_id":"n1","t":"é\"\\\n"}])")));
  ASSERT_TRUE(checkpoint(app));
  Intent intent;
  intent.put("items", *json::parse(R"({"_id":"i2","orgId":"B","q":9,"z":{"b":1,"a":[1.5,-0,1e300]}})"));
  intent.remove("items", "i1");
  intent.put("items", *json::parse(R"({"_id":"i3","orgId":"A"})"));
  intent.put("moves", *json::parse(R"({"_id":"m1","q":2})"));
  ASSERT_TRUE(intent.commit(app));
  ASSERT_TRUE(write_docs(app, "notes", docs_of(R"([{"_id":"n2"},{"_id":"n1","t":"again"}])")));
  ASSERT_TRUE(put_one(app, "notes", R"({"_id":"n2","t":"Zoë"})"));
  ASSERT_TRUE(put_one(app, "moves", R"({"_id":"m1","q":3})"));
  forget_collections(app);  // "moves" and "notes" come from the files and the log
  ASSERT_EQ(read_docs(app, "items")->size(), 3u);
  auto planned = plan_checkpoint(app);
  ASSERT_TRUE(planned);
  ASSERT_FALSE(planned->empty());
  ASSERT_TRUE(put_one(app, "items", R"({"_id":"later"})"));  // after the plan: not in these files
  ASSERT_TRUE(write_checkpoint_files(app, *planned));
  ASSERT_TRUE(put_one(app, "moves", R"({"_id":"later"})"));
  ASSERT_TRUE(finish_checkpoint(app, *planned));
  // The documents as planned: the cache's now, less what came after.
  ASSERT_TRUE(put_one(app, "items", R"({"_id":"later","gone":true})"));
  for (const char* c : {"items", "moves", "notes"}) {
    auto docs = read_docs(app, c);
    ASSERT_TRUE(docs) << c;
    json::array planned_docs;
    for (const auto& d : *docs)
      if (const auto* id = json::find_string(d, "_id"); !id || *id != "later") planned_docs.push_back(d);
    TempRoot direct;
    ASSERT_TRUE(write_collection_file(direct.db(), kDbName, c, planned_docs));
    EXPECT_EQ(plaintext(root.db(), c), plaintext(direct.db(), c)) << c;
  }
  EXPECT_EQ(plaintext(root.db(), "notes"), R"([{"_id":"n2","t":"Zoë"},{"_id":"n1","t":"again"}])");
  EXPECT_EQ(unfolded_records(app), 3u);
}

// Another process folded, or wrote a file, between this fold's plan and its
// rename: this fold's files are discarded, and nothing is lost.
TEST(Checkpoint, AFoldOvertakenByAnotherProcessIsDiscarded) {
  struct Case {
    const char* name;
    bool before_writing;  // the other process folds before the files are written, else after
  };
  for (const Case c : {Case{"before the writing", true}, Case{"after the writing", false}}) {
    TempRoot root;
    AppState& app = root.app();
    ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o1"})"));
    ASSERT_TRUE(put_one(app, "tasks", R"({"_id":"t1"})"));
    auto planned = plan_checkpoint(app);
    ASSERT_TRUE(planned);
    auto other = [&] {
      return in_child([&] { return put_one(app, "orders", R"({"_id":"o2"})") && checkpoint(app); });
    };
    if (c.before_writing) {
      ASSERT_TRUE(other()) << c.name;
    }
    ASSERT_TRUE(write_checkpoint_files(app, *planned)) << c.name;
    EXPECT_EQ(planned->empty(), c.before_writing) << c.name << ": a file changed since the plan ends it";
    if (!c.before_writing) {
      ASSERT_TRUE(other()) << c.name;
    }
    ASSERT_TRUE(finish_checkpoint(app, *planned)) << c.name;
    EXPECT_EQ(temp_files(root), 0u) << c.name;
    EXPECT_EQ(file_docs(root, "orders"), R"([{"_id":"o1"},{"_id":"o2"}])") << c.name << ": the other's file stays";
    EXPECT_EQ(unfolded_records(app), 0u) << c.name;
    forget_collections(app);
    EXPECT_EQ(read_text(app, "orders"), R"([{"_id":"o1"},{"_id":"o2"}])") << c.name;
    EXPECT_EQ(read_text(app, "tasks"), R"([{"_id":"t1"}])") << c.name;
  }
}

// Records another process appends while the files are written and before
// their rename move to the log's fresh start as they stand, an append cut
// short after them included: this process reads them at its next look, a
// fresh start finds every record once, and the next fold folds them.
TEST(Checkpoint, RecordsAnotherProcessAppendsBeforeTheRenameMoveOverUnread) {
  TempRoot root;
  AppState& app = root.app();
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o1"})"));
  ASSERT_EQ(read_text(app, "orders"), R"([{"_id":"o1"}])");
  auto planned = plan_checkpoint(app);
  ASSERT_TRUE(planned);
  const fs::path log = root.path() / kLogFolder / kLogFileName;
  auto cut_short = [&](std::string_view bytes) {  // an append a crash cut short
    std::ofstream cut(log, std::ios::binary | std::ios::app);
    cut << bytes;
  };
  {
    FoldWriteHook hook([&](std::string_view) {
      ASSERT_TRUE(in_child([&] { return static_cast<bool>(put_one(app, "orders", R"({"_id":"o2"})")); }));
      cut_short("3 900 {\"v\":1,\"algo\"");
    });
    ASSERT_TRUE(write_checkpoint_files(app, *planned));
  }
  // Written over the first cut-short append, after the log's fresh start
  // was made ready.
  ASSERT_TRUE(in_child([&] { return static_cast<bool>(put_one(app, "tasks", R"({"_id":"t1"})")); }));
  cut_short("4 900 {\"v\":1");
  ASSERT_TRUE(finish_checkpoint(app, *planned));
  EXPECT_EQ(file_docs(root, "orders"), R"([{"_id":"o1"}])");
  auto text = read_whole_file(log);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->ends_with("4 900 {\"v\":1")) << "the bytes move as they stand";
  EXPECT_EQ(read_text(app, "orders"), R"([{"_id":"o1"},{"_id":"o2"}])");
  EXPECT_EQ(read_text(app, "tasks"), R"([{"_id":"t1"}])");
  ASSERT_TRUE(put_one(app, "tasks", R"({"_id":"t2"})"));  // written over the cut-short append
  forget_collections(app);
  EXPECT_EQ(read_text(app, "orders"), R"([{"_id":"o1"},{"_id":"o2"}])");
  EXPECT_EQ(read_text(app, "tasks"), R"([{"_id":"t1"},{"_id":"t2"}])");
  EXPECT_EQ(unfolded_records(app), 3u);
  ASSERT_TRUE(checkpoint(app));
  EXPECT_EQ(unfolded_records(app), 0u);
  EXPECT_EQ(file_docs(root, "orders"), R"([{"_id":"o1"},{"_id":"o2"}])");
  EXPECT_EQ(file_docs(root, "tasks"), R"([{"_id":"t1"},{"_id":"t2"}])");
  EXPECT_EQ(temp_files(root), 0u);
  for (const auto& e : fs::directory_iterator(root.path() / kLogFolder))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
}

// Another holder of the data root (the same root under another spelling,
// as a second process keeps its own state) folds while this one goes on
// writing: this one follows the records it has read to the fresh log, reads
// only what came after them, and its later appends, its own fold and a
// fresh start find every record once.
TEST(Checkpoint, AfterAnotherHoldersFoldTheRecordsReadAreFollowedToTheFreshLog) {
  TempRoot root;
  AppState& app = root.app();
  AppState other{app.data_root / "."};
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o1"})"));
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o2"})"));
  ASSERT_EQ(read_text(app, "orders"), R"([{"_id":"o1"},{"_id":"o2"}])");
  auto planned = plan_checkpoint(other);
  ASSERT_TRUE(planned);
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o3"})"));  // after the plan: stays in the log
  ASSERT_TRUE(write_checkpoint_files(other, *planned));
  ASSERT_TRUE(put_one(app, "tasks", R"({"_id":"t1"})"));  // after the writing: moved as bytes
  ASSERT_TRUE(finish_checkpoint(other, *planned));
  ASSERT_TRUE(put_one(other, "tasks", R"({"_id":"t2"})"));  // not yet seen here
  EXPECT_EQ(read_text(app, "orders"), R"([{"_id":"o1"},{"_id":"o2"},{"_id":"o3"}])");
  EXPECT_EQ(read_text(app, "tasks"), R"([{"_id":"t1"},{"_id":"t2"}])");
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o4"})"));
  auto mine = plan_checkpoint(app);
  ASSERT_TRUE(mine);
  ASSERT_TRUE(put_one(app, "tasks", R"({"_id":"t3"})"));  // moved by this holder's own fresh start
  ASSERT_TRUE(write_checkpoint_files(app, *mine));
  ASSERT_TRUE(finish_checkpoint(app, *mine));
  const std::string orders = R"([{"_id":"o1"},{"_id":"o2"},{"_id":"o3"},{"_id":"o4"}])";
  const std::string tasks = R"([{"_id":"t1"},{"_id":"t2"},{"_id":"t3"}])";
  EXPECT_EQ(file_docs(root, "orders"), orders);
  for (AppState* holder : {&app, &other}) {
    forget_collections(*holder);
    EXPECT_EQ(read_text(*holder, "orders"), orders);
    EXPECT_EQ(read_text(*holder, "tasks"), tasks);
    EXPECT_EQ(unfolded_records(*holder), 1u);
  }
}

// A fold let go of after writing its files and before renaming them (its
// lock not had, say) leaves no temporary file, and the files and the log
// as they were.
TEST(Checkpoint, AFoldLetGoOfBeforeItsRenameLeavesNothing) {
  TempRoot root;
  AppState& app = root.app();
  ASSERT_TRUE(put_one(app, "orders", R"({"_id":"o1"})"));
  {
    auto planned = plan_checkpoint(app);
    ASSERT_TRUE(planned);
    ASSERT_TRUE(write_checkpoint_files(app, *planned));
    EXPECT_EQ(temp_files(root), 1u);
  }
  EXPECT_EQ(temp_files(root), 0u);
  EXPECT_FALSE(fs::exists(root.db() / collection_file_name("orders")));
  EXPECT_EQ(unfolded_records(app), 1u);
  auto stale = plan_checkpoint(app);
  ASSERT_TRUE(checkpoint(app));
  ASSERT_TRUE(stale);
  EXPECT_FALSE(stale->empty()) << "planned before the fold";
  ASSERT_TRUE(write_checkpoint_files(app, *stale));
  ASSERT_TRUE(finish_checkpoint(app, *stale));  // folded meanwhile (by this process): nothing more
  EXPECT_EQ(temp_files(root), 0u);
  EXPECT_EQ(file_docs(root, "orders"), R"([{"_id":"o1"}])");
  auto none = plan_checkpoint(app);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace vk::store

namespace vk::store {
namespace {

// Once one process has folded a log past its fold size, the others no
// longer want a fold: they catch up with the short log it left and fold it
// only when asked outright, not because it was long when they last looked.
TEST(Checkpoint, ALogAnotherProcessFoldedIsNotFoldedAgain) {
  TempRoot root;
  AppState& app = root.app();
  const std::string big(1 << 20, 'x');
  for (int i = 0; i * (1 << 20) <= static_cast<int>(kCheckpointLogBytes); ++i)
    ASSERT_TRUE(put_one(app, "notes", R"({"_id":")" + std::to_string(i) + R"(","text":")" + big + R"("})"));
  ASSERT_TRUE(fold_wanted(app));
  ASSERT_TRUE(in_child([&] {
    forget_collections(app);
    return checkpoint(app).ok() && !fold_wanted(app);
  }));
  ASSERT_TRUE(put_one(app, "notes", R"({"_id":"after"})"));
  EXPECT_FALSE(fold_wanted(app));
  auto wanted = plan_checkpoint(app, FoldWhen::Wanted);
  ASSERT_TRUE(wanted);
  EXPECT_TRUE(wanted->empty());
  auto asked = plan_checkpoint(app, FoldWhen::Always);
  ASSERT_TRUE(asked);
  EXPECT_FALSE(asked->empty());
}

}  // namespace
}  // namespace vk::store
