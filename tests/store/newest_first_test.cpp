#include <gtest/gtest.h>

#include <map>

#include "store/doc_texts.hpp"
#include "store/docs.hpp"
#include "store/fold.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/newest_first.hpp"
#include "store/org_docs.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

std::string ids(const OrgDocs& docs) {
  std::string out;
  for (const json::value& d : docs) out += std::string(*doc_id_view(d)) + " ";
  return out;
}

json::object doc(const std::string& id, const char* org, const char* at) {
  json::object d{{"_id", id}, {"orgId", org}};
  if (at) d["createdAt"] = at;
  return d;
}

// The index gives what ordering every document and keeping the first few
// gives, as documents are added, changed, removed and replaced, and across
// a process's fresh start of the collections.
TEST(NewestFirst, TheSameAsSortingEveryDocument) {
  vk::testing::TempRoot root;
  const AppState& app = root.app();
  auto want = [&](std::size_t limit, bool odd_only) {
    auto all = view_org_docs(app, "orders", "o1");
    if (odd_only) all->keep_if([](const json::value& d) { return d.at("_id").as_string().back() % 2 == 1; });
    all->sort("createdAt", KeyKind::Text, Direction::Descending).keep_first(limit);
    return ids(*all);
  };
  auto odd = [](const json::value& d) { return d.at("_id").as_string().back() % 2 == 1; };
  auto check = [&](const char* step) {
    for (std::size_t limit : {0, 1, 3, 50}) {
      EXPECT_EQ(ids(*newest_first(app, "orders", "o1", "createdAt", limit)), want(limit, false)) << step << limit;
      EXPECT_EQ(ids(*newest_first(app, "orders", "o1", "createdAt", limit, odd)), want(limit, true)) << step << limit;
    }
  };
  json::array docs;
  const char* times[] = {"2024-03-01", "2024-01-01", nullptr, "2024-03-01", "2024-02-01", "2024-03-01"};
  for (int i = 0; i < 30; ++i) docs.push_back(doc("d" + std::to_string(i), i % 4 ? "o1" : "o2", times[i % 6]));
  ASSERT_TRUE(write_docs(app, "orders", docs));
  check("seeded ");
  ASSERT_TRUE(append_doc(app, "orders", doc("n1", "o1", "2025-01-01")));
  ASSERT_TRUE(append_doc(app, "orders", doc("n2", "o1", "2024-03-01")));
  check("appended ");
  Intent moved;
  moved.put("orders", json::value(doc("d1", "o1", "2026-01-01")));   // newer now
  moved.put("orders", json::value(doc("n1", "o1", nullptr)));        // loses its time
  moved.put("orders", json::value(doc("d5", "o2", "2030-01-01")));   // another organisation's now
  ASSERT_TRUE(moved.commit(app));
  check("changed ");
  ASSERT_TRUE(delete_org_doc(app, "orders", "o1", "d2"));
  check("removed ");
  forget_collections(app);
  ASSERT_TRUE(append_doc(app, "orders", doc("n3", "o1", "2027-01-01")));
  check("read afresh ");
  ASSERT_TRUE(write_docs(app, "orders", json::array{docs[3], docs[1]}));
  check("replaced ");
}

// A process that has not parsed a folded collection lists its newest from
// the file's text, with the very documents, in the very order, that the
// parsed documents give; once the log names the collection, or its
// documents are parsed, the text is let go of and the list is the same.
TEST(NewestFirst, FromTheFilesTextAsFromTheDocuments) {
  vk::testing::TempRoot root;
  const AppState& app = root.app();
  json::array docs;
  const char* times[] = {"2024-03-01", "2024-01-01", nullptr, "2024-03-01", "2024\"x", "a\\"};
  for (int i = 0; i < 40; ++i) {
    json::object d = doc("d" + std::to_string(i), i % 3 ? "o1" : "o2", times[i % 6]);
    if (i % 7 == 0) d["createdAt"] = i;  // not a text: sorts as the empty text
    d["lines"] = json::array{json::object{{"createdAt", "9999"}, {"note", "]} \\"}}};
    docs.push_back(std::move(d));
  }
  ASSERT_TRUE(write_docs(app, "orders", docs));
  auto listed = [&](std::size_t limit) {
    auto odd = [](const json::value& d) { return d.at("_id").as_string().back() % 2 == 1; };
    return newest_first(app, "orders", "o1", "createdAt", limit)->text() + "|" +
           newest_first(app, "orders", "o1", "createdAt", limit, odd)->text();
  };
  std::map<std::size_t, std::string> want;
  for (std::size_t limit : {0, 1, 5, 50}) want[limit] = listed(limit);
  ASSERT_TRUE(checkpoint(app));
  forget_collections(app);
  ASSERT_TRUE(*read_doc_texts(app, "orders"));  // held as text
  for (std::size_t limit : {0, 1, 5, 50}) EXPECT_EQ(listed(limit), want[limit]) << "from the text, " << limit;
  ASSERT_TRUE(read_docs_shared(app, "orders"));
  EXPECT_FALSE(*read_doc_texts(app, "orders"));  // parsed now
  for (std::size_t limit : {0, 1, 5, 50}) EXPECT_EQ(listed(limit), want[limit]) << "parsed, " << limit;
  forget_collections(app);
  ASSERT_TRUE(*read_doc_texts(app, "orders"));
  ASSERT_TRUE(append_doc(app, "orders", doc("n1", "o1", "zz")));
  EXPECT_FALSE(*read_doc_texts(app, "orders"));  // the log names it
  EXPECT_EQ(newest_first(app, "orders", "o1", "createdAt", 1)->text(), "[" + json::to_text(json::value(doc("n1", "o1", "zz"))) + "]");
}

}  // namespace
}  // namespace vk::store
