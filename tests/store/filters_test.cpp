/*
 * Checks the record filters and display helpers against small JSON documents written inline, so
 * that each expectation fixes one matching rule. The tests share no state and need no data root:
 * each parses its input, calls the function and compares a bool, a count or the serialised text.
 * Many cases pin down what a missing member or one of the wrong type does, because some filters
 * then reject the document and others keep it.
 */
#include <gtest/gtest.h>

#include <regex>

#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::store {
namespace {

json::value v(const char* text) { return json::parse(text).value(); }

TEST(Filters, MemberTextEquals) {
  EXPECT_TRUE(member_text_equals(v(R"({"vendor":"Kestrel"})"), "vendor", "Kestrel"));
  // The comparison is exact, so case and a trailing space count. The last document is a bare text
  // equal to the wanted value, and it fails because it has no members.
  for (const char* doc : {R"({"vendor":"kestrel"})", R"({"vendor":"Kestrel "})", R"({"vendor":5})", "{}", R"("Kestrel")"})
    EXPECT_FALSE(member_text_equals(v(doc), "vendor", "Kestrel")) << doc;
  EXPECT_TRUE(member_text_equals(v(R"({"a":""})"), "a", ""));
}

TEST(Filters, StatusAndCashier) {
  auto student = v(R"({"status":"active"})");
  EXPECT_TRUE(status_matches(student, std::nullopt));
  EXPECT_TRUE(status_matches(student, "all"));
  // Only lower-case "all" switches the filter off. "All" is compared like any other status, which
  // is why the next document matches it.
  EXPECT_FALSE(status_matches(student, "All"));
  EXPECT_TRUE(status_matches(v(R"({"status":"All"})"), "All"));

  EXPECT_FALSE(cashier_matches(v(R"({"cashierId":"u2"})"), "u1"));
  // A cashier filter drops a document only for a cashierId that is a different text. A missing,
  // numeric or wrapped id keeps it.
  for (const char* kept : {"{}", R"({"cashierId":5})", R"({"cashierId":{"$oid":"u1"}})", R"({"cashierId":"u1"})"})
    EXPECT_TRUE(cashier_matches(v(kept), "u1")) << kept;
  EXPECT_TRUE(cashier_matches(v(R"({"cashierId":"u2"})"), std::nullopt));
}

TEST(Filters, TimeRange) {
  const auto lo = parse_iso_millis("2024-03-05T00:00:00");
  const auto hi = parse_iso_millis("2024-03-05T23:59:59");
  auto at = [](const char* t) { return json::value(json::object{{"createdAt", t}}); };
  EXPECT_TRUE(in_time_range(at("2024-03-05T00:00:00.000Z"), "createdAt", lo, hi));
  // The upper bound is 23:59:59, yet 900 ms past it still counts, while midnight, 100 ms later,
  // does not.
  EXPECT_TRUE(in_time_range(at("2024-03-05T23:59:59.900Z"), "createdAt", lo, hi));
  EXPECT_FALSE(in_time_range(at("2024-03-06T00:00:00.000Z"), "createdAt", lo, hi));
  EXPECT_FALSE(in_time_range(at("2024-03-04T23:59:59.000Z"), "createdAt", lo, hi));
  EXPECT_FALSE(in_time_range(at("1969-12-31T00:00:00.000Z"), "createdAt", lo, std::nullopt));
  // The epoch itself is kept although it lies before lo, while the day before it was dropped
  // above: zero counts as no time, a negative time does not.
  for (const char* kept : {"1970-01-01T00:00:00.000Z", "2024-03-05", "garbage"})
    EXPECT_TRUE(in_time_range(at(kept), "createdAt", lo, hi)) << kept;
  EXPECT_TRUE(in_time_range(v("{}"), "createdAt", lo, hi));
  EXPECT_TRUE(in_time_range(v(R"({"createdAt":5})"), "createdAt", lo, hi));
  EXPECT_TRUE(in_time_range(at("2030-01-01T00:00:00Z"), "createdAt", std::nullopt, std::nullopt));
}

TEST(Filters, OrgNameSearch) {
  auto orgs = v(R"([{"name":"Äbc Trading"},{"name":"abc one"},{"title":"abc"},{"name":"ABC two"},{"name":5},
                    {"name":"xabcx"},{"name":"zzz"}])").get_array();
  // Case folding here reaches beyond ASCII, but "ä" and "a" stay different letters, so "abc" does
  // not find this name.
  EXPECT_EQ(json::to_text(org_name_search(orgs, "äbc", 10)), R"([{"name":"Äbc Trading"}])");
  EXPECT_EQ(json::to_text(org_name_search(orgs, "abc", 2)), R"([{"name":"abc one"},{"name":"ABC two"}])");
  EXPECT_EQ(org_name_search(orgs, "abc", 10).size(), 3u);
  EXPECT_TRUE(org_name_search(orgs, "abc", 0).empty());
}

TEST(Filters, ContactsAndArticles) {
  EXPECT_TRUE(contact_matches(v(R"({"company":"SMITH & CO"})"), "smith"));
  EXPECT_TRUE(contact_matches(v(R"({"emails":[5,"J@Smith.org"]})"), "smith"));
  // Unlike the organisation search, contacts do not fold the case of accented letters.
  EXPECT_FALSE(contact_matches(v(R"({"name":"é"})"), "É"));
  EXPECT_FALSE(contact_matches(v(R"({"name":"É"})"), "é"));
  EXPECT_TRUE(contact_matches(v(R"({"name":""})"), ""));
  // An empty search still needs some text to match in a contact, whereas an article with no
  // members matches it.
  EXPECT_FALSE(contact_matches(v(R"({"emails":[5]})"), ""));

  EXPECT_TRUE(article_matches(v("{}"), ""));
  EXPECT_TRUE(article_matches(v(R"({"category":"How-To"})"), "how"));
  EXPECT_FALSE(article_matches(v(R"({"tags":"how"})"), "how"));
}

TEST(Filters, MemberMatchesValue) {
  EXPECT_TRUE(member_matches_value(v(R"({"o":"x"})"), "o", "x"));
  EXPECT_TRUE(member_matches_value(v(R"({"o":{"_id":"x"}})"), "o", "x"));
  EXPECT_TRUE(member_matches_value(v(R"({"o":{"_id":{"$oid":"x"}}})"), "o", "x"));
  EXPECT_FALSE(member_matches_value(v(R"({"o":12})"), "o", "12"));
  // An $oid is unwrapped only inside the member's _id, not directly under the member.
  EXPECT_FALSE(member_matches_value(v(R"({"o":{"$oid":"x"}})"), "o", "x"));
}

TEST(Filters, MemberDisplayFields) {
  auto shown = [](const char* user) { return json::to_text(add_member_display_fields(v(user))); };
  EXPECT_EQ(shown(R"({"firstName":"Diz"})"), R"({"firstName":"Diz","fullName":"Diz"})");
  EXPECT_EQ(shown(R"({"firstName":"","lastName":"Lee"})"), R"({"firstName":"","fullName":"Lee","lastName":"Lee"})");
  // A single space is not empty, so the e-mail fallback is not used, and trimming then leaves an
  // empty name.
  EXPECT_EQ(shown(R"({"firstName":" ","email":"a@b"})"), R"({"email":"a@b","firstName":" ","fullName":""})");
  EXPECT_EQ(shown(R"({"email":"ann@x.org","fullName":"old"})"), R"({"email":"ann@x.org","fullName":"ann"})");
  EXPECT_EQ(shown(R"({"email":"plain"})"), R"({"email":"plain","fullName":"plain"})");
  EXPECT_EQ(shown(R"({"email":"@x"})"), R"({"email":"@x","fullName":""})");
  // Without an email member, the first listed address is copied into email and also supplies the
  // name.
  EXPECT_EQ(shown(R"({"emailAddresses":[{"emailAddress":"bo@x"},{"emailAddress":"no@x"}]})"),
            R"({"email":"bo@x","emailAddresses":[{"emailAddress":"bo@x"},{"emailAddress":"no@x"}],"fullName":"bo"})");
  EXPECT_EQ(shown(R"({"emailAddresses":[]})"), R"({"emailAddresses":[],"fullName":"Unknown User"})");
  EXPECT_EQ(shown("3"), "3");
}

TEST(Filters, ModuleListAndOverrideSummary) {
  EXPECT_EQ(clean_module_list({" pos ", "", "  ", "finance", "pos"}), (std::vector<std::string>{"pos", "finance", "pos"}));
  auto summary = override_file_summary(v(R"({"_id":{"$oid":"x"},"path":"a/b","content":"secret"})"));
  EXPECT_EQ(summary.size(), 4u);
  // Only a text _id is carried over; a wrapped one becomes empty.
  EXPECT_EQ(summary["id"], "");
  EXPECT_EQ(summary["contentType"], "text/plain");
  EXPECT_EQ(summary["path"], "a/b");
  EXPECT_TRUE(std::regex_match(std::string(summary["updatedAt"].get_string()), std::regex(R"(\d{4}-.*\.000Z)")));
  EXPECT_EQ(json::to_text(override_file_summary(v(R"({"_id":"i","contentType":"","updatedAt":"u"})"))),
            R"({"contentType":"","id":"i","path":"","updatedAt":"u"})");
}

TEST(Filters, FilterDocsKeepsOrder) {
  auto kept = filter_docs(v("[1,2,3,4,5]").get_array(), [](const json::value& x) { return x.as_int64() % 2 == 1; });
  EXPECT_EQ(json::to_text(kept), "[1,3,5]");
}

}  // namespace
}  // namespace vk::store
