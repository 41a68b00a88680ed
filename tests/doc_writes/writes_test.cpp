// Single-document changes decided against the stored collection: each lands
// on exactly the document meant, or the collection is replaced whole; an
// organisation's document is never changed or removed for another's that
// shares its id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_writes/writes.hpp"
#include "store/file.hpp"
#include "support/temp_root.hpp"
#include "store/docs.hpp"

namespace vk::testing {
namespace {

json::array parse_docs(const char* text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v.ok() && v->is_array()) << text;
  return v->get_array();
}

// Every test works on one collection, "things", in a temporary root, and tells documents apart by
// "n", because their ids repeat on purpose.
class DocWrites : public ::testing::Test {
 protected:
  void store(const char* docs) { ASSERT_TRUE(store::write_docs(root.app(), "things", parse_docs(docs))); }
  json::array stored() {
    auto docs = store::read_docs(root.app(), "things");
    EXPECT_TRUE(docs.ok());
    return docs ? *docs : json::array();
  }
  // Each stored document's "n", in file order.
  std::string marks() {
    // Every document in these tests needs an "n", since at() throws when the key is missing.
    std::string out;
    for (const auto& d : stored()) out += json::to_text(d.at("n")) + " ";
    return out;
  }
  // A step with "docs" carries the full collection. An intent without steps counts as no
  // replacement, which the case of an id nobody holds relies on.
  static bool replaces_whole(const store::Intent& intent) {
    return !intent.steps().empty() && intent.steps().front().get_object().contains("docs");
  }
  TempRoot root;
};

TEST_F(DocWrites, APutLandsOnTheDocumentAtItsIndexOrTheCollectionIsReplacedWhole) {
  struct Case {
    const char* name;
    const char* docs;
    std::size_t index;
    const char* changed;  // the document put in place of the one at index
    bool whole;
    const char* marks;
  };
  // A single put is enough when id and organisation lead to the document meant. In the second case
  // both documents match and the first would be hit instead of index 1; in the third the changed
  // document matches the one at index 0. Both therefore need the whole collection written.
  const Case cases[] = {
      {"another organisation's document ahead with the same id", R"([
         {"_id":"x","orgId":"b","n":1},{"_id":"x","orgId":"a","n":2},{"_id":"y","orgId":"a","n":3}])",
       1, R"({"_id":"x","orgId":"a","n":20})", false, "1 20 3 "},
      {"two documents naming no organisation share the id", R"([
         {"_id":"x","n":1},{"_id":"x","n":2}])",
       1, R"({"_id":"x","n":20})", true, "1 20 "},
      {"the change moves the document to an organisation that has the id ahead", R"([
         {"_id":"x","orgId":"b","n":1},{"_id":"x","orgId":"a","n":2}])",
       1, R"({"_id":"x","orgId":"b","n":20})", true, "1 20 "},
      {"the only document with the id", R"([{"_id":"x","orgId":"a","n":1},{"_id":"y","orgId":"a","n":2}])", 0,
       R"({"_id":"x","orgId":"a","n":10})", false, "10 2 "},
  };
  for (const auto& c : cases) {
    store(c.docs);
    auto docs = store::read_docs_shared(root.app(), "things");
    ASSERT_TRUE(docs.ok()) << c.name;
    store::Intent intent;
    auto changed = json::parse(c.changed);
    ASSERT_TRUE(changed.ok());
    // This only records steps in the intent; the file changes at commit.
    doc_writes::put_at(root.app(), intent, "things", **docs, c.index, *changed);
    // The shared documents are released before the commit, so **docs must not be used after this.
    docs->reset();
    EXPECT_EQ(replaces_whole(intent), c.whole) << c.name;
    ASSERT_TRUE(intent.commit(root.app())) << c.name;
    EXPECT_EQ(marks(), c.marks) << c.name;
  }
}

TEST_F(DocWrites, NewDocumentsAreAppendedWhetherTheChangesArePutOrReplaceTheCollection) {
  // The first collection has distinct ids and can take a single put. The second repeats "y" with
  // no organisation to tell the two apart.
  for (const char* docs : {R"([{"_id":"x","orgId":"a","n":1},{"_id":"y","orgId":"a","n":2}])",
                           R"([{"_id":"x","n":1},{"_id":"y","n":2},{"_id":"y","n":3}])"}) {
    store(docs);
    auto shared = store::read_docs_shared(root.app(), "things");
    ASSERT_TRUE(shared.ok());
    // The last index also tells the two inputs apart in the final check: 1 for the first, 2 for
    // the second.
    const std::size_t last = (*shared)->size() - 1;
    std::vector<std::pair<std::size_t, json::value>> changed;
    // The copy gets default storage of its own, so changing "n" leaves the shared documents
    // untouched.
    json::value doc((**shared)[last], boost::json::storage_ptr());
    doc.get_object()["n"] = 30;
    changed.emplace_back(last, std::move(doc));
    std::vector<json::value> added;
    added.push_back(json::parse(R"({"_id":"z","orgId":"a","n":4})").value());
    store::Intent intent;
    doc_writes::put_all_at(root.app(), intent, "things", **shared, std::move(changed), std::move(added));
    shared->reset();
    ASSERT_TRUE(intent.commit(root.app()));
    EXPECT_EQ(marks(), last == 1 ? "1 30 4 " : "1 2 30 4 ") << docs;
  }
}

TEST_F(DocWrites, AnOrganisationsRemovalLeavesAnotherOrganisationsDocumentWithTheSameId) {
  struct Case {
    const char* name;
    const char* id;
    bool whole;
    std::size_t removed;
    const char* marks;
  };
  // Here x is held by two organisations, y twice by the same one, and the last document has no id
  // at all.
  const char* docs = R"([{"_id":"x","orgId":"b","n":1},{"_id":"x","orgId":"a","n":2},
                         {"_id":"y","orgId":"a","n":3},{"_id":"y","orgId":"a","n":4},{"orgId":"a","n":5}])";
  const Case cases[] = {
      {"an id another organisation shares", "x", true, 1, "1 3 4 5 "},
      {"an id only the organisation holds, twice", "y", false, 2, "1 2 5 "},
      {"an id nobody holds", "q", false, 0, "1 2 3 4 5 "},
  };
  // Removing x by id alone would also take organisation b's document, so the collection is
  // replaced. Both copies of y belong to a, so removal by id takes the two together and the count
  // is 2.
  for (const auto& c : cases) {
    store(docs);
    auto removed = doc_writes::remove_org_docs(root.app(), "things", "a", c.id);
    ASSERT_TRUE(removed.ok()) << c.name;
    EXPECT_EQ(*removed, c.removed) << c.name;
    EXPECT_EQ(marks(), c.marks) << c.name;

    // The first removal changed the file, so it is stored afresh. This second intent is only
    // inspected for its form and is not committed.
    store(docs);
    auto shared = store::read_docs_shared(root.app(), "things");
    ASSERT_TRUE(shared.ok());
    store::Intent intent;
    doc_writes::remove_where(intent, "things", **shared, [&](const json::value& d) {
      // The id is tested before it is read, because the last document has none.
      auto id = store::doc_id(d);
      return id && *id == c.id && store::doc_in_org(d, "a");
    });
    EXPECT_EQ(replaces_whole(intent), c.whole) << c.name;
  }
}

TEST_F(DocWrites, ADocumentWithoutAnIdIsRemovedByReplacingTheCollection) {
  store(R"([{"_id":"x","orgId":"a","n":1},{"orgId":"a","n":2}])");
  auto shared = store::read_docs_shared(root.app(), "things");
  ASSERT_TRUE(shared.ok());
  store::Intent intent;
  // Such a document cannot be named in a removal by id, so the remaining ones must be written back
  // as a whole.
  auto no_id = [](const json::value& d) { return !store::doc_id(d); };
  // The return value counts the documents removed, here the one without an id.
  EXPECT_EQ(doc_writes::remove_where(intent, "things", **shared, no_id), 1u);
  shared->reset();
  EXPECT_TRUE(replaces_whole(intent));
  ASSERT_TRUE(intent.commit(root.app()));
  EXPECT_EQ(marks(), "1 ");
}

}  // namespace
}  // namespace vk::testing
