#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/file.hpp"
#include "store/journal.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

using vk::testing::TempRoot;

json::array docs_of(std::string_view text) { return json::parse(text)->get_array(); }
std::string text_of(const json::array& docs) { return json::to_text(json::value(docs)); }

TEST(CollectionCache, AReadIsTheCallersOwnAndAnUnchangedFileIsNotParsedAgain) {
  TempRoot root;
  ASSERT_TRUE(write_docs(root.app(), "notes", docs_of(R"([{"_id":"a","n":1}])")));
  auto first = read_docs_shared(root.app(), "notes");
  auto second = read_docs_shared(root.app(), "notes");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->get(), second->get()) << "the same parsed documents while the file is unchanged";
  json::array mine = *read_docs(root.app(), "notes");
  mine[0].get_object()["n"] = 99;
  mine.push_back(json::object{{"_id", "b"}});
  EXPECT_EQ(text_of(*read_docs(root.app(), "notes")), R"([{"_id":"a","n":1}])") << "a change in hand is no change";
}

// A writer takes the cached documents over only when nobody else holds them.
TEST(CollectionCache, ATakenCollectionIsNeverOneSomeoneStillLooksAt) {
  TempRoot root;
  ASSERT_TRUE(write_docs(root.app(), "notes", docs_of(R"([{"_id":"a","n":1}])")));
  auto looking = read_docs_shared(root.app(), "notes");
  json::array taken = *take_docs(root.app(), "notes");
  taken[0].get_object()["n"] = 2;
  EXPECT_EQ(text_of(**looking), R"([{"_id":"a","n":1}])");
  looking->reset();
  json::array alone = *take_docs(root.app(), "notes");
  alone.push_back(json::object{{"_id", "b"}});
  ASSERT_TRUE(write_docs_handing_over(root.app(), "notes", std::move(alone)));
  EXPECT_EQ(text_of(*read_docs(root.app(), "notes")), R"([{"_id":"a","n":1},{"_id":"b"}])");
}

// Every one of these writes comes from another process; each is seen by the
// next read, also when the size stays the same.
// A document put many times into a cached collection keeps its last value,
// and each put takes the room the one before it gave back: the collection is
// changed where it stands, never made again (a copy of a large collection
// would hold up the command that makes it) nor left to grow with every put.
TEST(CollectionCache, ADocumentPutManyTimesKeepsItsValueAndTheRoomOfOldOnesIsBounded) {
  TempRoot root;
  json::array docs;
  for (int i = 0; i < 50; ++i) docs.push_back(json::object{{"_id", "d" + std::to_string(i)}, {"n", i}});
  ASSERT_TRUE(write_docs(root.app(), "notes", docs));
  const std::string note(20000, 'x');
  const json::array* last = nullptr;
  int remade = 0;
  for (int round = 0; round < 200; ++round) {
    json::array steps;
    steps.push_back(json::object{
        {"collection", "notes"}, {"put", json::array{json::object{{"_id", "d7"}, {"n", round}, {"note", note}}}}});
    ASSERT_TRUE(commit_steps(root.app(), steps));
    auto now = read_docs_shared(root.app(), "notes");
    ASSERT_TRUE(now);
    if (last && now->get() != last) ++remade;
    last = now->get();
    EXPECT_EQ((**now)[7].at("n"), round);
  }
  EXPECT_EQ(remade, 0);
  auto now = read_docs_shared(root.app(), "notes");
  EXPECT_EQ(json::to_text((**now)[8]), R"({"_id":"d8","n":8})");
  EXPECT_EQ((**now).size(), 50u);
}

TEST(CollectionCache, AnotherProcesssWriteIsSeenAtTheNextRead) {
  TempRoot root;
  ASSERT_TRUE(write_docs(root.app(), "notes", docs_of(R"([{"_id":"a","n":1}])")));
  for (int n = 2; n <= 6; ++n) {
    ASSERT_EQ(text_of(*read_docs(root.app(), "notes")), R"([{"_id":"a","n":)" + std::to_string(n - 1) + "}]");
    pid_t child = ::fork();
    if (child == 0) {
      json::array next{json::object{{"_id", "a"}, {"n", n}}};
      ::_exit(write_docs(root.app(), "notes", next) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(text_of(*read_docs(root.app(), "notes")), R"([{"_id":"a","n":6}])");
  // Once the log is folded, the file is the whole collection.
  ASSERT_TRUE(checkpoint(root.app()));
  std::filesystem::remove(root.db() / "notes.collection.json");
  EXPECT_TRUE(read_docs(root.app(), "notes")->empty());
}

}  // namespace
}  // namespace vk::store
