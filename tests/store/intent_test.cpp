/*
 * Exercises changes that span several collections and secrets files: applying one step to
 * documents in memory, committing whole intents, finishing records left by a killed process, and
 * the root lock and temporary files around them. Tests that touch the disk work in their own
 * TempRoot, and failures are real ones, made with forked children and a lowered file size limit.
 * The commit tests check that an interrupted change ends up either taken back or, once
 * finish_intents has run, complete. Assertions read through the store and also count leftover
 * files by name.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <thread>

#include "store/crypto.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/intent.hpp"
#include "store/pending_intents.hpp"
#include "store/root_lock.hpp"
#include "store/stamp.hpp"
#include "support/file_size_limit.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

namespace fs = std::filesystem;
using vk::testing::FileSizeLimit;
using vk::testing::TempRoot;

json::array docs_of(std::string_view text) { return json::parse(text)->get_array(); }

// Reads through the store rather than from the collection's file, since a commit may so far be
// only a record in the log.
std::string text_of(const AppState& app, std::string_view collection) {
  return json::to_text(json::value(*read_docs(app, collection)));
}

// A failed read gives its error in parentheses instead of stopping the test, so two reads of a
// file that does not exist still compare equal.
std::string file_text(const fs::path& file) {
  auto text = read_whole_file(file);
  return text ? *text : "(" + text.error() + ")";
}

std::size_t files_named(const fs::path& dir, std::string_view part) {
  std::size_t n = 0;
  // With an error code the iterator does not throw when the folder cannot be opened, so a folder
  // that was never made counts as 0 files.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().find(part) != std::string::npos) ++n;
  return n;
}

TEST(RootLock, ASecondTakerWaitsThenHearsTheRootIsBusy) {
  TempRoot root;
  auto first = lock_data_root(root.path());
  ASSERT_TRUE(first) << first.error();
  // Both takers live in one process, so the lock has to hold between two separate takings and not
  // merely between processes.
  auto second = lock_data_root(root.path(), RootLock::Mode::Exclusive, std::chrono::milliseconds(30));
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), kDataRootBusy);
  // A wait of zero asks once and gives up; a reader is refused too while the exclusive lock is
  // held.
  auto shared = lock_data_root(root.path(), RootLock::Mode::Shared, std::chrono::milliseconds(0));
  EXPECT_FALSE(shared);
}

TEST(RootLock, ReleasedWithItsHolderAndSharedAmongReaders) {
  TempRoot root;
  { auto held = lock_data_root(root.path()); }
  // The lock returned here is a temporary that is released once the check is done. Were it still
  // held, the shared locks below could not be taken.
  EXPECT_TRUE(lock_data_root(root.path(), RootLock::Mode::Exclusive, std::chrono::milliseconds(0)));
  auto a = lock_data_root(root.path(), RootLock::Mode::Shared);
  auto b = lock_data_root(root.path(), RootLock::Mode::Shared, std::chrono::milliseconds(0));
  EXPECT_TRUE(a && b);
}

// The lock file counts the tickets drawn by those waiting in turn.
std::uint64_t tickets_drawn(const fs::path& root) {
  auto text = read_whole_file(root / kRootLockFileName);
  std::uint64_t n = 0;
  // The count is the first eight bytes, lowest byte first: bytes 2 and 1 followed by zeros give 2
  // + 1 * 256 = 258. Bytes missing from a short or absent file count as zero.
  for (std::size_t i = 0; text && i < 8 && i < text->size(); ++i)
    n |= std::uint64_t{static_cast<unsigned char>((*text)[i])} << (8 * i);
  return n;
}

// A holder that lets go and asks again at once queues behind a process
// already waiting, rather than taking the lock again before it.
TEST(RootLock, ATakerThatComesBackWaitsBehindThoseAlreadyWaiting) {
  TempRoot root;
  // The parent uses go to tell the child when to ask for the lock, and the child reports through
  // served how its request ended.
  int go[2], served[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(served), 0);
  // Forked before the lock is taken, so that it holds no copy of the holder's descriptor.
  pid_t waiter = ::fork();
  // The child blocks on the pipe until the parent already holds the lock, so its own request is
  // bound to wait.
  if (waiter == 0) {
    char c = 0;
    (void)!::read(go[0], &c, 1);
    auto mine = lock_data_root(root.path());
    (void)!::write(served[1], mine ? "W" : "X", 1);
    ::_exit(0);
  }
  ::close(served[1]);
  // Kept in an optional so that reset() can release the lock at an exact point below.
  std::optional<RootLock> first;
  {
    auto taken = lock_data_root(root.path());
    ASSERT_TRUE(taken) << taken.error();
    first.emplace(std::move(*taken));
  }
  // Read before the child is let go. The loop below then waits for the count to move, which shows
  // that the child has drawn its ticket. Releasing the lock any earlier could let the parent
  // retake it with nobody queued, and the test would prove nothing.
  const std::uint64_t drawn = tickets_drawn(root.path());
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  while (tickets_drawn(root.path()) == drawn) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  first.reset();
  auto again = lock_data_root(root.path());
  ASSERT_TRUE(again) << again.error();
  char who = 0;
  // The parent holds the lock again at this point, and the child writes W only while holding it.
  // Reading W therefore shows that the child's turn came first.
  EXPECT_EQ(::read(served[0], &who, 1), 1);
  EXPECT_EQ(who, 'W') << "the waiter was served first";
  ::close(served[0]);
  ::waitpid(waiter, nullptr, 0);
}

TEST(IntentStep, PutsReplaceByIdOrAppendAndRemovesTakeOutAndTheUndoPutsBack) {
  const std::string before = R"([{"_id":"a","n":1},{"_id":"b","n":2},{"_id":"c","n":3}])";
  // A removal from the end, and one from the front, which moves the
  // documents after it: the undo puts back the removed document itself.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"collection":"x","put":[{"_id":"a","n":10},{"_id":"d","n":4},{"_id":"b","n":2}],"remove":["c"]})",
       R"([{"_id":"a","n":10},{"_id":"b","n":2},{"_id":"d","n":4}])"},
      {R"({"collection":"x","put":[{"_id":"c","n":30}],"remove":["a"]})", R"([{"_id":"b","n":2},{"_id":"c","n":30}])"},
  };
  // In the first case "a" is replaced where it stands, "d" is appended, "b" is put unchanged and
  // "c" is removed, which leaves a, b, d.
  for (const auto& [text, after] : cases) {
    json::array docs = docs_of(before);
    auto step = json::parse(text)->get_object();
    json::object undo;
    EXPECT_TRUE(apply_intent_step(docs, step, &undo));
    EXPECT_EQ(json::to_text(json::value(docs)), after);
    // A step must be safe to repeat, because a record may be finished over documents that already
    // hold its change. The result says whether anything changed.
    EXPECT_FALSE(apply_intent_step(docs, step)) << "applied again, nothing changes";
    EXPECT_TRUE(apply_intent_step(docs, undo));
    json::array expected = docs_of(before);
    EXPECT_EQ(docs.size(), expected.size()) << text;
    // Compared as a set with an equal size, not in order: a document the undo puts back need not
    // return to its old position.
    for (const auto& d : expected) EXPECT_NE(std::find(docs.begin(), docs.end(), d), docs.end()) << text << d;
  }
}

// Applied with the index of ids, a step gives what it gives without one, and
// the index still says where every document stands afterwards.
TEST(IntentStep, TheIndexOfIdsGivesTheSameDocumentsAndFollowsThem) {
  // Two documents share the id "a" and differ only by organisation and content, so the index has
  // to keep several positions for one id.
  const std::string start =
      R"([{"_id":"a","orgId":"A","n":1},{"_id":"a","orgId":"B","n":2},{"_id":"b","n":3},{"_id":"c","n":4}])";
  const char* steps[] = {
      R"({"collection":"x","put":[{"_id":"a","orgId":"B","n":20},{"_id":"e","n":5},{"_id":"e","n":6}]})",
      R"({"collection":"x","put":[{"_id":"a","n":7},{"_id":"c","n":4}]})",
      R"({"collection":"x","put":[{"_id":"f","n":8}],"remove":["b","zz"]})",
      R"({"collection":"x","put":[{"_id":"f","n":9},{"_id":"a","orgId":"A","n":10}],"remove":["zz"]})",
      R"({"collection":"x","docs":[{"_id":"g"},{"_id":"a","orgId":"B"}]})",
      R"({"collection":"x","put":[{"_id":"a","orgId":"B","n":11},{"_id":"h"}]})",
  };
  // Many documents added at once, beside one replaced: the index grows
  // past its room, reading every id again.
  std::string many = R"({"collection":"x","put":[{"_id":"c","n":40})";
  // The ids run from m0 to m49 and then m0 to m9 again with n from 50 to 59, so ten of these puts
  // meet a document that the same step has just added.
  for (int i = 0; i < 60; ++i) many += R"(,{"_id":"m)" + std::to_string(i % 50) + R"(","n":)" + std::to_string(i) + "}";
  many += "]}";
  std::vector<std::string> texts(std::begin(steps), std::end(steps));
  // Placed third, ahead of the steps with removals, so that those work on an index that has
  // already grown.
  texts.insert(texts.begin() + 2, many);
  json::array plain = docs_of(start);
  json::array indexed = docs_of(start);
  // Built once and then handed to every step. It is not rebuilt between steps, so an error in
  // following one change would show in the checks after it.
  IdIndex ids = index_ids(indexed);
  for (const std::string& text : texts) {
    auto step = json::parse(text)->get_object();
    json::object plain_undo, indexed_undo;
    EXPECT_EQ(apply_intent_step(plain, step, &plain_undo), apply_intent_step(indexed, step, &indexed_undo, ids))
        << text;
    EXPECT_EQ(json::to_text(json::value(indexed)), json::to_text(json::value(plain))) << text;
    EXPECT_EQ(json::value(indexed_undo), json::value(plain_undo)) << text;
    // "zz" and "m50" are never added, so for them the index must find nothing.
    for (const char* id : {"a", "b", "c", "e", "f", "g", "h", "zz", "m0", "m9", "m49", "m50"}) {
      std::vector<std::size_t> scanned;
      for (std::size_t i = 0; i < indexed.size(); ++i)
        if (doc_id(indexed[i]) == std::optional<std::string>(id)) scanned.push_back(i);
      auto found = ids.find(indexed, id);
      // The order in which the index returns positions is not part of what is checked, while the
      // scan yields them ascending.
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, scanned) << text << ": " << id;
    }
  }
}

TEST(Intent, CommitWritesEachCollectionAndLeavesNoRecord) {
  TempRoot root;
  ASSERT_TRUE(write_docs(root.app(), "items", docs_of(R"([{"_id":"i1","q":5},{"_id":"i2","q":1}])")));
  json::array held = *read_docs(root.app(), "items");
  Intent intent;
  intent.put("items", json::parse(R"({"_id":"i1","q":3})").value());
  intent.put("moves", json::parse(R"({"_id":"m1","q":2})").value());
  // The caller's own copy of "items" is passed along with its name, and the commit brings it up to
  // date together with the store. "moves" has no such copy and did not exist before.
  ASSERT_TRUE(intent.commit(root.app(), {{"items", &held}}));
  EXPECT_EQ(text_of(root.app(), "items"), R"([{"_id":"i1","q":3},{"_id":"i2","q":1}])");
  EXPECT_EQ(json::to_text(json::value(held)), R"([{"_id":"i1","q":3},{"_id":"i2","q":1}])");
  EXPECT_EQ(text_of(root.app(), "moves"), R"([{"_id":"m1","q":2}])");
  EXPECT_EQ(files_named(root.path() / kIntentsFolder, "intent"), 0u);
  // Puts find their document by _id, so one without it makes the commit fail.
  Intent no_id;
  no_id.put("moves", json::parse(R"({"q":2})").value());
  EXPECT_FALSE(no_id.commit(root.app()));
}

// A child process records the intent (one that writes a secrets file keeps
// its record) and is killed (by SIGXFSZ, as a full quota would stop it) in
// the middle of its first collection write; the next finish_intents
// (start-up, the next command) writes the change whole.
void leave_a_record(TempRoot& root) {
  json::array items = docs_of(R"([{"_id":"i1","q":5}])");
  // The padding makes the stored data exceed 64 KiB, far over the child's 16 KiB limit, while the
  // intent's record is small enough to be written under it. The padded document goes second so
  // that i1 stays at position 0 for the checks.
  items.push_back(json::object{{"_id", "pad"}, {"pad", std::string(64 * 1024, 'x')}});
  ASSERT_TRUE(write_docs(root.app(), "items", items));
  pid_t child = ::fork();
  if (child == 0) {
    // The default action is what kills the process. If the signal were ignored, the write would
    // merely return an error and the commit could clean up after itself.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limited{16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limited);
    Intent intent;
    intent.put("items", json::parse(R"({"_id":"i1","q":3})").value());
    intent.put("moves", json::parse(R"({"_id":"m1","q":2})").value());
    intent.write_secret("note", "kept");
    (void)intent.commit(root.app());
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that got through its commit would exit normally, so this confirms that it really died
  // in the write.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(read_docs(root.app(), "items")->at(0), json::parse(R"({"_id":"i1","q":5})").value()) << "not written";
  ASSERT_EQ(files_named(root.path() / kIntentsFolder, ".intent"), 1u);
}

TEST(Intent, ARecordLeftByAKilledProcessIsFinishedOnce) {
  TempRoot root;
  leave_a_record(root);
  auto finished = finish_intents(root.app());
  ASSERT_TRUE(finished) << finished.error();
  EXPECT_EQ(*finished, 1u);
  EXPECT_EQ(read_docs(root.app(), "items")->at(0), json::parse(R"({"_id":"i1","q":3})").value());
  EXPECT_EQ(text_of(root.app(), "moves"), R"([{"_id":"m1","q":2}])");
  // The first call removed the record, so a second one finds nothing to do.
  EXPECT_EQ(*finish_intents(root.app()), 0u);
}

// The dispatcher lists the folder only when it changed since it was last
// found empty: a record left after that is finished all the same.
TEST(Intent, ARecordLeftAfterTheFolderWasFoundEmptyIsFinishedAtTheNextCommand) {
  TempRoot root;
  const fs::path dir = root.path() / kIntentsFolder;
  fs::create_directories(dir);
  // Only the modification time is moved, one hour back; UTIME_OMIT leaves the access time alone.
  struct timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = ::time(nullptr) - 3600;
  times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
  set_wall_clock_offset(10'000'000'000);  // the folder has stood still since well before
  EXPECT_EQ(*finish_pending_intents(root.app()), 0u);
  EXPECT_EQ(*finish_pending_intents(root.app()), 0u);
  // The record is made by a child process, so nothing in this process's memory learns of it. The
  // changed folder is the only sign that the next call has to go by.
  leave_a_record(root);
  auto finished = finish_pending_intents(root.app());
  ASSERT_TRUE(finished) << finished.error();
  EXPECT_EQ(*finished, 1u);
  EXPECT_EQ(read_docs(root.app(), "items")->at(0), json::parse(R"({"_id":"i1","q":3})").value());
  EXPECT_EQ(*finish_pending_intents(root.app()), 0u);
  set_wall_clock_offset(0);
}

// A record whose every step the stores already hold (a finished commit whose
// removal was lost) is cleared without a write; one they do not hold yet is
// finished.
TEST(Intent, ARecordTheFilesAlreadyHoldIsClearedWithoutAWrite) {
  // The two rounds differ only in the stored q, 3 or 5, against the 3 that the record puts.
  for (const bool held : {true, false}) {
    TempRoot root;
    ASSERT_TRUE(write_docs(root.app(), "items", docs_of(held ? R"([{"_id":"i1","q":3}])" : R"([{"_id":"i1","q":5}])")));
    std::ofstream(root.secrets() / "note", std::ios::binary) << "kept";
    const std::string name = "0000000000000001-aaaaaaaaaaaaaaaaaaaaaaaa.intent";
    // Removing an id that is not there counts as already done, so in the first round no step has
    // anything left to change.
    json::array steps = docs_of(R"([{"collection":"items","put":[{"_id":"i1","q":3}],"remove":["gone"]},
                                    {"secret":"note","text":"kept"}])");
    // The record is sealed under its own file name, so the name used here and the one it is saved
    // under must be the same for it to open.
    auto sealed = encrypt_collection(steps, std::string(kDbName) + ":intents/" + name);
    ASSERT_TRUE(sealed);
    fs::create_directories(root.path() / kIntentsFolder);
    std::ofstream(root.path() / kIntentsFolder / name, std::ios::binary) << *sealed;
    const auto log = root.path() / "log" / "varkona.log";
    const std::string log_before = file_text(log);
    auto finished = finish_intents(root.app());
    ASSERT_TRUE(finished) << finished.error();
    // A record that is merely cleared is counted as well, so both rounds give 1.
    EXPECT_EQ(*finished, 1u);
    EXPECT_EQ(files_named(root.path() / kIntentsFolder, ".intent"), 0u);
    EXPECT_EQ(text_of(root.app(), "items"), R"([{"_id":"i1","q":3}])");
    EXPECT_EQ(file_text(root.secrets() / "note"), "kept");
    // The log must be byte for byte the same when the stores already held the change, and must
    // differ when they did not.
    EXPECT_EQ(file_text(log) == log_before, held) << (held ? "held: nothing written" : "not held: finished");
  }
}

TEST(Intent, AFailedWritePutsBackWhatWasWrittenAndLeavesNoFileBehind) {
  TempRoot root;
  ASSERT_TRUE(write_docs(root.app(), "items", docs_of(R"([{"_id":"i1","q":5}])")));
  // This padding takes the stored data past the limit set below, so the commit cannot be written
  // in full.
  json::array moves{json::object{{"_id", "pad"}, {"pad", std::string(64 * 1024, 'x')}}};
  ASSERT_TRUE(write_docs(root.app(), "moves", moves));
  Intent intent;
  intent.put("items", json::parse(R"({"_id":"i1","q":3})").value());
  intent.put("moves", json::parse(R"({"_id":"m1","q":2})").value());
  Status committed;
  {
    // The limit lasts only for this block, so the checks afterwards run without it. Unlike in the
    // killed child, the failed write here comes back as an error that commit can handle.
    FileSizeLimit limit(16 * 1024);
    committed = intent.commit(root.app());
  }
  EXPECT_FALSE(committed);
  EXPECT_EQ(text_of(root.app(), "items"), R"([{"_id":"i1","q":5}])");
  // Only the padded document remains; m1 was not added.
  EXPECT_EQ(read_docs(root.app(), "moves")->size(), 1u);
  EXPECT_EQ(files_named(root.db(), ".tmp."), 0u);
  EXPECT_EQ(files_named(root.path() / kIntentsFolder, "intent"), 0u);
}

// A secrets file and a collection replaced whole go with the rest: a
// failed write later in the commit puts them back (a new secrets file is
// removed again), and a name that leaves the secrets folder is refused.
TEST(Intent, SecretsFilesAndWholeCollectionsAreTakenBackWithTheRest) {
  TempRoot root;
  const fs::path secrets = secrets_dir(root.app());
  fs::create_directories(secrets);
  std::ofstream(secrets / "accounts.json") << "old";
  ASSERT_TRUE(write_docs(root.app(), "users", docs_of(R"([{"id":"u1"}])")));
  json::array pad{json::object{{"_id", "pad"}, {"pad", std::string(64 * 1024, 'x')}}};
  Intent intent;
  intent.write_secret("accounts.json", "new");
  intent.write_secret("session.json", "signed in");
  // These documents carry "id" rather than "_id", so they are replaced as a whole collection
  // instead of being put one by one.
  intent.replace("users", docs_of(R"([{"id":"u1"},{"id":"u2"}])"));
  // The padded document comes last and is the part too large for the limit, after the secrets
  // files and "users" have been given.
  intent.put("moves", pad[0]);
  Status committed;
  {
    FileSizeLimit limit(16 * 1024);
    committed = intent.commit(root.app());
  }
  EXPECT_FALSE(committed);
  EXPECT_EQ(file_text(secrets / "accounts.json"), "old");
  EXPECT_FALSE(fs::exists(secrets / "session.json"));
  EXPECT_EQ(text_of(root.app(), "users"), R"([{"id":"u1"}])");
  EXPECT_EQ(files_named(secrets, ".tmp."), 0u);

  // The same intent is committed again once the limit is gone: a failed commit leaves its steps
  // intact for another try.
  ASSERT_TRUE(intent.commit(root.app()));
  EXPECT_EQ(file_text(secrets / "accounts.json"), "new");
  EXPECT_EQ(file_text(secrets / "session.json"), "signed in");
  EXPECT_EQ(text_of(root.app(), "users"), R"([{"id":"u1"},{"id":"u2"}])");
  // A secrets file may be read and written by its owner and by nobody else.
  EXPECT_EQ(fs::status(secrets / "session.json").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  Intent outside;
  // The name climbs out of the secrets folder into the database folder. The refusal comes from
  // commit, and no file may appear there.
  outside.write_secret("../db/varkona/escape.json", "x");
  EXPECT_FALSE(outside.commit(root.app()));
  EXPECT_FALSE(fs::exists(root.path() / "db" / "varkona" / "escape.json"));
}

TEST(TempFiles, AFailedWriteRemovesItsTemporaryFile) {
  TempRoot root;
  json::array docs{json::object{{"_id", "a"}, {"pad", std::string(64 * 1024, 'y')}}};
  // Repeated so that a temporary file left by any one failure would show in the count below.
  for (int i = 0; i < 5; ++i) {
    FileSizeLimit limit(8 * 1024);
    EXPECT_FALSE(write_docs(root.app(), "notes", docs));
  }
  EXPECT_EQ(files_named(root.db(), ".tmp."), 0u);
}

TEST(TempFiles, StartUpRemovesOnlyThoseOfWritersThatAreGone) {
  TempRoot root;
  // A child that has exited and been waited for gives a process id that no longer runs. Without
  // the wait it would linger as a zombie, whose id still exists.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string hex = "0123456789abcdef";
  const std::string dead = "notes.tmp." + std::to_string(gone) + "." + hex;
  // The parent process is still running, so it stands for another live writer whose file must
  // stay.
  const std::string alive = "notes.tmp." + std::to_string(::getppid()) + "." + hex;
  // This process's own id counts as gone: at start-up, a file bearing it is taken as left by an
  // earlier process with the same id.
  const std::string mine = "notes.tmp." + std::to_string(::getpid()) + "." + hex;
  // The last two names do not have the form of a process id followed by 16 hex digits, so they
  // stay whatever process 12 may be.
  for (const auto& name : {dead, alive, mine, std::string("notes.tmp.12.short"), std::string("keep.json")})
    std::ofstream(root.db() / name) << "x";
  EXPECT_EQ(remove_stale_temp_files(root.db()), 2u);
  EXPECT_FALSE(fs::exists(root.db() / dead));
  EXPECT_FALSE(fs::exists(root.db() / mine));
  EXPECT_TRUE(fs::exists(root.db() / alive));
  EXPECT_TRUE(fs::exists(root.db() / "notes.tmp.12.short"));
  EXPECT_TRUE(fs::exists(root.db() / "keep.json"));
}

}  // namespace
}  // namespace vk::store
