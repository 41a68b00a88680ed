#include <gtest/gtest.h>

#include "store/docs.hpp"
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

}  // namespace
}  // namespace vk::store
