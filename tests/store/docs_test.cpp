/*
 * Checks how documents are found, inserted, changed and removed in a collection, and how the
 * organisation named in a call limits what it can touch. Fixture tests seed a collection from JSON
 * text, call the store through a temporary root, then compare the returned document or the whole
 * stored array as text. Object keys come out sorted in that text, so seeded and expected key
 * orders can differ. The plain TEST cases run the id and organisation rules on parsed values, with
 * no store behind them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "store/docs.hpp"
#include "store/file.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

using vk::testing::TempRoot;

json::array parse_array(const char* text) { return json::parse(text)->get_array(); }

class Docs : public ::testing::Test {
 protected:
  TempRoot root_;
  // Replaces the whole collection, so one test can seed it again. A failed ASSERT here leaves only
  // this helper, and the test body carries on.
  void seed(const char* collection, const char* docs) {
    ASSERT_TRUE(write_docs(root_.app(), collection, parse_array(docs)));
  }
  std::string stored(const char* collection) { return json::to_text(*read_docs(root_.app(), collection)); }
};

TEST(DocIds, RecordIdTextAndOrganisationRule) {
  EXPECT_EQ(record_id_text(json::value("x")), "x");
  EXPECT_EQ(record_id_text(json::value("")), "");
  // An id is a string or an object whose $oid is a string. An empty string still counts as an id,
  // while a number inside $oid gives none.
  EXPECT_EQ(record_id_text(json::parse(R"({"$oid":"y"})").value()), "y");
  for (const char* none : {"5", "null", "true", "[]", R"({"$oid":5})", "{}"})
    EXPECT_FALSE(record_id_text(json::parse(none).value())) << none;

  auto docs = parse_array(R"([7,{"_id":5},{"_id":{"$oid":"a"}},{"_id":"a","n":2},{"_id":"A"}])");
  // The wrapped id at index 2 wins over the plain one at index 3: the first match is taken and
  // both forms compare alike. The number 7 and the numeric id 5 ahead of them are passed over.
  EXPECT_EQ(find_doc_index_by_id(docs, "a"), 2u);
  EXPECT_EQ(find_doc_by_id(docs, "A"), &docs[4]);
  EXPECT_FALSE(find_doc_by_id(docs, "5"));

  auto in = [](const char* doc, const char* org) { return doc_in_org(json::parse(doc).value(), org); };
  EXPECT_TRUE(in(R"({"orgId":"A","companyId":"B"})", "A"));
  // Either field is enough, so this document is in both A and B. The $oid form counts in orgId but
  // not in companyId.
  EXPECT_TRUE(in(R"({"orgId":"A","companyId":"B"})", "B"));
  EXPECT_TRUE(in(R"({"orgId":{"$oid":"A"}})", "A"));
  EXPECT_FALSE(in(R"({"companyId":{"$oid":"B"}})", "B"));
  EXPECT_FALSE(in(R"({"orgId":"a"})", "A"));
  EXPECT_FALSE(in(R"("A")", "A"));
}

TEST_F(Docs, InsertSetsIdOrgAndCreatedAt) {
  // The caller's _id and orgId are both replaced: the id by 24 hex digits, the organisation by the
  // argument.
  auto doc = insert_doc(root_.app(), "assets", "org1",
                        json::parse(R"({"name":"n","_id":{"$oid":"old"},"orgId":"other"})")->get_object());
  ASSERT_TRUE(doc) << doc.error();
  EXPECT_TRUE(std::regex_match(std::string((*doc)["_id"].get_string()), std::regex("[0-9a-f]{24}")));
  EXPECT_EQ((*doc)["orgId"], "org1");
  EXPECT_TRUE(std::regex_match(std::string((*doc)["createdAt"].get_string()),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z)")));
  EXPECT_EQ(stored("assets"), "[" + json::to_text(*doc) + "]");

  // createdAt is filled in only when the key is absent; an explicit null or free text is kept as
  // given.
  auto kept = insert_doc(root_.app(), "assets", "org1", json::parse(R"({"createdAt":null})")->get_object());
  EXPECT_TRUE((*kept)["createdAt"].is_null());
  auto text = insert_doc(root_.app(), "assets", "org1", json::parse(R"({"createdAt":"whenever"})")->get_object());
  EXPECT_EQ((*text)["createdAt"], "whenever");
  EXPECT_EQ(read_docs(root_.app(), "assets")->size(), 3u);
}

// Inserting needs the existing list first. Taking an unreadable file for an empty list would
// replace it with a single new document, so the read error is returned and the bytes stay.
TEST_F(Docs, InsertNeverWritesOverAFailedRead) {
  std::filesystem::path file = root_.db() / "assets.registry.json";
  { std::ofstream(file) << "garbage"; }
  auto doc = insert_doc(root_.app(), "assets", "org1", json::object());
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(), "corrupt local database (varkona:assets.registry.json)");
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "garbage");
}

TEST_F(Docs, GetUpdateDelete) {
  seed("tasks", R"([{"_id":"t1","orgId":"A","n":1,"o":{"x":1}},{"_id":{"$oid":"t2"},"orgId":"A"},)"
                R"({"_id":"t1","orgId":"A","n":9},{"_id":5,"orgId":"A"}])");
  // Two documents share the id t1, and the first is returned: n is 1, not 9.
  EXPECT_EQ(json::to_text(*get_org_doc(root_.app(), "tasks", "A", "t1")), R"({"_id":"t1","n":1,"o":{"x":1},"orgId":"A"})");
  EXPECT_TRUE(get_org_doc(root_.app(), "tasks", "A", "t2"));
  EXPECT_EQ(get_org_doc(root_.app(), "tasks", "A", "5").error(), "Document not found");
  EXPECT_EQ(get_org_doc(root_.app(), "missing", "A", "t1").error(), "Document not found");

  // The patch is merged at the top level only: o becomes {"y":2} without the old x, and null is
  // stored as a value, not taken as a removal.
  auto updated =
      update_org_doc(root_.app(), "tasks", "A", "t1", json::parse(R"({"o":{"y":2},"n":null,"z":true})")->get_object());
  ASSERT_TRUE(updated);
  EXPECT_EQ(json::to_text(*updated), R"({"_id":"t1","n":null,"o":{"y":2},"orgId":"A","z":true})");
  EXPECT_EQ(stored("tasks"), R"([{"_id":"t1","n":null,"o":{"y":2},"orgId":"A","z":true},{"_id":{"$oid":"t2"},"orgId":"A"},)"
                             R"({"_id":"t1","n":9,"orgId":"A"},{"_id":5,"orgId":"A"}])");
  EXPECT_EQ(update_org_doc(root_.app(), "tasks", "A", "zz", json::object()).error(), "Document not found");
  auto renamed = update_org_doc(root_.app(), "tasks", "A", "t2", json::parse(R"({"_id":"t3"})")->get_object());
  EXPECT_EQ(json::to_text(*renamed), R"({"_id":"t3","orgId":"A"})");

  EXPECT_FALSE(*delete_org_doc(root_.app(), "tasks", "A", "nope"));
  // Update changed only the first t1, but delete removes both, leaving t3 and the numeric id.
  EXPECT_TRUE(*delete_org_doc(root_.app(), "tasks", "A", "t1"));
  EXPECT_EQ(stored("tasks"), R"([{"_id":"t3","orgId":"A"},{"_id":5,"orgId":"A"}])");
  // Deleting from an absent collection reports false and must not create its file.
  EXPECT_FALSE(*delete_org_doc(root_.app(), "never_written", "A", "x"));
  EXPECT_FALSE(std::filesystem::exists(root_.db() / "never_written.collection.json"));
}

// Two organisations' documents under one id, in either order: each
// organisation reads, changes and removes its own only.
TEST_F(Docs, ByIdEveryOperationStaysInsideItsOrganisation) {
  for (const char* order : {R"([{"_id":"x","orgId":"B","n":"b"},{"_id":"x","orgId":"A","n":"a"}])",
                            R"([{"_id":"x","orgId":"A","n":"a"},{"_id":"x","companyId":"B","n":"b"}])"}) {
    seed("tasks", order);
    EXPECT_EQ(get_org_doc(root_.app(), "tasks", "A", "x")->at("n"), "a") << order;
    EXPECT_EQ(get_org_doc(root_.app(), "tasks", "B", "x")->at("n"), "b") << order;
    auto docs = *read_docs(root_.app(), "tasks");
    EXPECT_EQ(json::find(*find_org_doc_by_id(docs, "A", "x"), "n")->as_string(), "a") << order;
    EXPECT_EQ(find_org_doc_index(docs, "C", "x"), std::nullopt);
    ASSERT_TRUE(update_org_doc(root_.app(), "tasks", "A", "x", json::parse(R"({"n":"a2"})")->get_object()));
    EXPECT_EQ(get_org_doc(root_.app(), "tasks", "B", "x")->at("n"), "b") << order;
    EXPECT_TRUE(*delete_org_doc(root_.app(), "tasks", "B", "x"));
    EXPECT_EQ(get_org_doc(root_.app(), "tasks", "A", "x")->at("n"), "a2") << order;
    EXPECT_EQ(read_docs(root_.app(), "tasks")->size(), 1u) << order;
  }
}

// An empty string or a value of the wrong type counts as no organisation, so only two different
// usable ids conflict. On a conflict doc_org gives none instead of picking one.
TEST(DocOrgs, OrgIdAndCompanyIdNamingTwoOrganisations) {
  struct Case {
    const char* doc;
    bool two;
    const char* org;  // doc_org, "" for none
  };
  const Case cases[] = {
      {R"({"orgId":"A","companyId":"B"})", true, ""},
      {R"({"orgId":{"$oid":"A"},"companyId":"B"})", true, ""},
      {R"({"orgId":"A","companyId":"A"})", false, "A"},
      {R"({"orgId":{"$oid":"A"},"companyId":"A"})", false, "A"},
      {R"({"orgId":"A"})", false, "A"},
      {R"({"companyId":"B"})", false, "B"},
      {R"({"orgId":"A","companyId":""})", false, "A"},
      {R"({"orgId":"","companyId":"B"})", false, "B"},
      {R"({"orgId":5,"companyId":"B"})", false, "B"},
      {R"({"orgId":"A","companyId":{"$oid":"B"}})", false, "A"},
      {R"({})", false, ""},
      {R"("A")", false, ""},
  };
  for (const auto& c : cases) {
    auto doc = json::parse(c.doc).value();
    EXPECT_EQ(names_two_orgs(doc), c.two) << c.doc;
    EXPECT_EQ(doc_org(doc).value_or(""), c.org) << c.doc;
  }
}

TEST_F(Docs, InsertAndUpdateNeverLeaveADocumentNamingTwoOrganisations) {
  EXPECT_EQ(insert_doc(root_.app(), "tasks", "A", json::parse(R"({"companyId":"B"})")->get_object()).error(),
            "Document names two organisations");
  EXPECT_TRUE(insert_doc(root_.app(), "tasks", "A", json::parse(R"({"companyId":"A"})")->get_object()));
  seed("tasks", R"([{"_id":"t","orgId":"A"}])");
  // The patch names only B; the conflict appears once it is merged with the stored orgId A, and
  // nothing is written.
  EXPECT_EQ(update_org_doc(root_.app(), "tasks", "A", "t", json::parse(R"({"companyId":"B"})")->get_object()).error(),
            "Document names two organisations");
  EXPECT_EQ(stored("tasks"), R"([{"_id":"t","orgId":"A"}])");
}

TEST_F(Docs, OrganisationScopedUpdateAndDelete) {
  // B's document comes first, so matching on the id alone would change the wrong one.
  seed("tasks", R"([{"_id":"t","orgId":"B","n":1},{"_id":"t","orgId":"A","n":2}])");
  auto up = update_org_doc(root_.app(), "tasks", "A", "t", json::parse(R"({"n":3})")->get_object());
  ASSERT_TRUE(up);
  EXPECT_EQ(stored("tasks"), R"([{"_id":"t","n":1,"orgId":"B"},{"_id":"t","n":3,"orgId":"A"}])");
  EXPECT_EQ(update_org_doc(root_.app(), "tasks", "C", "t", json::object()).error(), "Document not found");
  EXPECT_FALSE(*delete_org_doc(root_.app(), "tasks", "C", "t"));
  EXPECT_TRUE(*delete_org_doc(root_.app(), "tasks", "B", "t"));
  EXPECT_EQ(stored("tasks"), R"([{"_id":"t","n":3,"orgId":"A"}])");
}

TEST_F(Docs, ListFindAndRemoveByOrganisation) {
  seed("orders", R"([{"_id":"1","orgId":"A"},{"_id":"2","companyId":"A"},{"_id":"3","orgId":"B"},
                     {"_id":"4","orgId":"A","ref":{"_id":"x"}},{"_id":"5","orgId":"A","ref":"x"},
                     {"_id":"6","orgId":"A","num":12}])");
  EXPECT_EQ(list_org_docs(root_.app(), "orders", "A")->size(), 5u);
  // The field matches as an object with that _id or as a plain string; 4 comes before 5 in the
  // list.
  auto byref = find_org_doc_by_field(root_.app(), "orders", "A", "ref", "x");
  ASSERT_TRUE(byref && *byref);
  EXPECT_EQ((**byref)["_id"], "4");
  // The number 12 does not match the text "12".
  EXPECT_FALSE(*find_org_doc_by_field(root_.app(), "orders", "A", "num", "12"));
  EXPECT_FALSE(*find_org_doc_by_field(root_.app(), "orders", "B", "ref", "x"));

  auto docs = parse_array(R"([{"_id":"1","orgId":"A"},{"_id":"1","orgId":"B"},3])");
  // Works on the array in memory: C owns no document here, so nothing goes, and the later call for
  // B leaves A's twin and the bare 3.
  remove_org_doc_by_id(docs, "1", "C");
  EXPECT_EQ(docs.size(), 3u);
  remove_org_doc_by_id(docs, "1", "B");
  EXPECT_EQ(json::to_text(docs), R"([{"_id":"1","orgId":"A"},3])");
}

}  // namespace
}  // namespace vk::store
