// knowledge_base_* commands end to end.
#include <limits>

#include "desk/desk_fixture.hpp"
#include "knowledge_base/articles.hpp"

namespace vk::knowledge_base {
// Declared by hand, so its namespace and parameters must match the definition or the test does not
// link.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class Articles : public DeskTest {
 protected:
  Articles() : DeskTest(knowledge_base::register_commands) {}
  // The id is pasted into the JSON unescaped, so it must hold no quote or backslash. Every
  // successful call also changes the stored article, as it counts as a view.
  json::value view(const std::string& id) { return ok("knowledge_base_get_article_cmd", R"({"articleId":")" + id + "\"}"); }
};

TEST_F(Articles, CreateGuardsItsKeys) {
  // The payload tries to choose the id, the organisation, the view count and the creation time;
  // all four are replaced, and companyId is dropped.
  auto a = ok("knowledge_base_create_article_cmd",
              R"({"data":{"_id":"x","orgId":"o","companyId":"o","views":9,"createdAt":"old","title":"VPN setup"}})");
  EXPECT_EQ(str(a, "_id").size(), 24u);
  EXPECT_EQ(str(a, "orgId"), company);
  EXPECT_EQ(json::find(a, "companyId"), nullptr);
  EXPECT_EQ(text(*json::find(a, "views")), "0");
  // Both fields carry the same time, though the payload brought its own createdAt.
  EXPECT_EQ(str(a, "createdAt"), str(a, "lastUpdated"));
  EXPECT_EQ(fail("knowledge_base_create_article_cmd", R"({"data":null})"), "Invalid article payload");
  // The data is not an object either, yet the answer is about the missing article.
  EXPECT_EQ(fail("knowledge_base_update_article_cmd", R"({"articleId":"none","data":1})"), "Article not found");
}

TEST_F(Articles, EachFetchCountsAViewThatNeverOverflows) {
  struct Case { const char* stored; const char* next; };
  // Only a stored integer that fits in 64 signed bits is counted up, so -3 gives -2. Fractions,
  // 3.0, strings, null and 9223372036854775808 start again at 1, and the largest value stays where
  // it is instead of wrapping round.
  for (auto c : {Case{"41", "42"}, {"-3", "-2"}, {"2.5", "1"}, {"3.0", "1"}, {"\"7\"", "1"}, {"null", "1"},
                 {"9223372036854775807", "9223372036854775807"}, {"9223372036854775808", "1"}}) {
    put("knowledge_base", std::string(R"([{"_id":"a","orgId":"ORG","views":)") + c.stored + "}]");
    EXPECT_EQ(text(*json::find(view("a"), "views")), c.next) << c.stored;
  }
  put("knowledge_base", R"([{"_id":"old","orgId":"ORG","updatedAt":"2020-01-01T00:00:00.000Z","views":1},
                            {"_id":"new","orgId":"ORG","updatedAt":"2024-01-01T00:00:00.000Z"},
                            {"_id":"theirs","orgId":"other","views":1}])");
  std::string org = R"({"orgId":")" + company + "\"";
  EXPECT_EQ(ids(h.list("knowledge_base_get_articles_by_org_cmd", org + "}")), "new old");
  // Fetching also moves the article to the front of the list: new old becomes old new.
  view("old");
  EXPECT_EQ(ids(h.list("knowledge_base_get_articles_by_org_cmd", org + "}")), "old new");
  // An article of another organisation is answered as success with null, the call writes nothing,
  // and its stored count is still 1 below.
  EXPECT_EQ(call("knowledge_base_get_article_cmd", R"({"articleId":"theirs"})"), R"({"success":true,"data":null})");
  EXPECT_EQ(text(h.docs("knowledge_base")[2]), R"({"_id":"theirs","orgId":"other","views":1})");
}

TEST_F(Articles, SearchAndCategory) {
  put("knowledge_base", R"([{"_id":"a","orgId":"ORG","title":"reset your vpn","category":"Network"},
                            {"_id":"b","orgId":"ORG","content":"Printer jams","category":"network"},
                            {"_id":"c","orgId":"ORG"},{"_id":"d","orgId":"other","title":"vpn"}])");
  std::string org = R"({"orgId":")" + company + "\"";
  auto search = [&](const std::string& q) {
    return ids(h.list("knowledge_base_search_articles_cmd", org + R"(,"query":")" + q + "\"}"));
  };
  // Matching ignores case. The article d has the same word in its title but belongs to another
  // organisation, so it is left out.
  EXPECT_EQ(search("VPN"), "a");
  EXPECT_EQ(search("NETWORK"), "a b");
  // An empty query matches everything in the organisation, even c, which has no text at all.
  EXPECT_EQ(search(""), "a b c");
  EXPECT_EQ(search(" jams"), "b");
  // Unlike the search, the category is compared with its case, so b with its lower-case network is
  // not listed.
  EXPECT_EQ(ids(h.list("knowledge_base_get_articles_by_category_cmd", org + R"(,"category":"Network"})")), "a");
  // An empty organisation id is refused and not read as the caller's own.
  EXPECT_EQ(fail("knowledge_base_search_articles_cmd", R"({"orgId":"","query":""})"), "Cannot access another organization");
  EXPECT_EQ(call("knowledge_base_delete_article_cmd", R"({"articleId":"a"})"), R"({"success":true,"data":true})");
  EXPECT_EQ(fail("knowledge_base_delete_article_cmd", R"({"articleId":"a"})"), "Article not found");
}

TEST_F(Articles, AnotherOrganisationsCopyOfAnIdIsNeverReached) {
  // The values are the collection, the name of the id argument, and then the get, update and
  // delete commands, in that order.
  expect_same_id_kept_apart({"knowledge_base", "articleId", "knowledge_base_get_article_cmd", "knowledge_base_update_article_cmd", "knowledge_base_delete_article_cmd"});
}

}  // namespace
}  // namespace vk::testing
