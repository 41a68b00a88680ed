// crm_* commands end to end.
#include "desk/desk_fixture.hpp"

namespace vk::crm {
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class Contacts : public DeskTest {
 protected:
  Contacts() : DeskTest(crm::register_commands) {}
  // The data is pasted in as raw JSON, so callers pass a complete JSON value.
  json::value create(const std::string& data) { return ok("crm_create_contact_cmd", R"({"data":)" + data + "}"); }
};

TEST_F(Contacts, CreateTakesTheOrganisationFromTheSession) {
  // The caller tries to choose the id, both organisation keys, the creation time and the
  // contactId. None of them may survive: the id is a new one of 24 characters, contactId repeats
  // it, and companyId is gone altogether.
  auto c = create(R"({"_id":"x","orgId":"other","companyId":"other","createdAt":"old","contactId":"c","emails":null})");
  EXPECT_EQ(str(c, "_id").size(), 24u);
  EXPECT_EQ(str(c, "contactId"), str(c, "_id"));
  EXPECT_EQ(str(c, "orgId"), company);
  EXPECT_EQ(json::find(c, "companyId"), nullptr);
  EXPECT_NE(str(c, "createdAt"), "old");
  // A missing "deals" is filled with an empty list, while an "emails" sent as null is kept as
  // null.
  EXPECT_EQ(text(c).find(R"("deals":[],"emails":null)") != std::string::npos, true) << text(c);
  EXPECT_EQ(fail("crm_create_contact_cmd", R"({"data":[1]})"), "Invalid contact payload");

  // An update guards the same identity fields, and the name beside them still lands.
  auto up = ok("crm_update_contact_cmd", R"({"contactId":")" + str(c, "_id") +
                                             R"(","data":{"_id":"y","orgId":"other","companyId":"other","name":"Ann"}})");
  EXPECT_EQ(str(up, "_id"), str(c, "_id"));
  EXPECT_EQ(str(up, "orgId"), company);
  EXPECT_EQ(json::find(up, "companyId"), nullptr);
  EXPECT_EQ(str(up, "name"), "Ann");
}

TEST_F(Contacts, AnotherOrganisationsContactIsAbsent) {
  put("contacts", R"([{"_id":"theirs","orgId":"other","name":"Zed","deals":[{"dealId":"d"}]}])");
  // Reading a foreign contact succeeds with null, while each change below fails with "Contact not
  // found".
  EXPECT_EQ(call("crm_get_contact_cmd", R"({"contactId":"theirs"})"), R"({"success":true,"data":null})");
  for (auto [cmd, body] : {std::pair{"crm_update_contact_cmd", R"({"contactId":"theirs","data":{}})"},
                           {"crm_delete_contact_cmd", R"({"contactId":"theirs"})"},
                           {"crm_add_deal_to_contact_cmd", R"({"contactId":"theirs","deal":{}})"},
                           {"crm_update_deal_on_contact_cmd", R"({"contactId":"theirs","dealId":"d","data":{}})"},
                           {"crm_delete_deal_from_contact_cmd", R"({"contactId":"theirs","dealId":"d"})"}})
    EXPECT_EQ(fail(cmd, body), "Contact not found") << cmd;
  // These two commands take the organisation from the caller, so a foreign one is refused
  // outright. An empty one is refused too and does not fall back to the session's organisation.
  EXPECT_EQ(fail("crm_search_contacts_cmd", R"({"orgId":"other","query":""})"), "Cannot access another organization");
  EXPECT_EQ(fail("crm_get_contacts_by_org_cmd", R"({"orgId":""})"), "Cannot access another organization");
  // The refused commands must have left the stored document as it was, deal included.
  EXPECT_EQ(text(h.docs("contacts")), R"([{"_id":"theirs","deals":[{"dealId":"d"}],"name":"Zed","orgId":"other"}])");
}

TEST_F(Contacts, SearchFoldsOnlyAsciiAndListsAreNewestFirst) {
  // Either orgId or companyId ties a contact to the organisation, as b shows. Contact c has no
  // date, d has neither name, company nor e-mail, and e belongs elsewhere.
  put("contacts", R"([{"_id":"a","orgId":"ORG","company":"acme ltd","createdAt":"2024-01-01T00:00:00.000Z"},
                      {"_id":"b","companyId":"ORG","name":"Émile","createdAt":"2025-01-01T00:00:00.000Z"},
                      {"_id":"c","orgId":"ORG","emails":[1,"zoe@mail.io"]},
                      {"_id":"d","orgId":"ORG","phones":["1"],"createdAt":"1960-01-01T00:00:00.000Z"},
                      {"_id":"e","orgId":"other","name":"acme"}])");
  auto search = [&](const std::string& q) {
    return ids(h.list("crm_search_contacts_cmd", R"({"orgId":")" + company + R"(","query":")" + q + "\"}"));
  };
  EXPECT_EQ(search("ACME"), "a");
  // The letter É lies outside ASCII, so its case must match exactly.
  EXPECT_EQ(search("émile"), "");
  EXPECT_EQ(search("Émile"), "b");
  // Even an empty query needs some searchable text to match, and d has only a phone number.
  // Results come in stored order here, not newest first.
  EXPECT_EQ(search(""), "a b c");
  // The query is not trimmed, and "acme ltd" has no blank before it.
  EXPECT_EQ(search(" acme"), "");
  // The undated c sorts between 2024 and 1960, where a time of zero (1970) would fall.
  EXPECT_EQ(ids(h.list("crm_get_contacts_for_current_org_cmd")), "b a c d");
  // A limit of 0 means no rows, not "no limit".
  EXPECT_EQ(ids(h.list("crm_get_contacts_for_current_org_cmd", R"({"limit":0})")), "");
  EXPECT_EQ(ids(h.list("crm_get_contacts_by_org_cmd", R"({"orgId":")" + company + "\"}")), "b a c d");
  EXPECT_EQ(call("crm_delete_contact_cmd", R"({"contactId":"a"})"), R"({"success":true,"data":true})");
  EXPECT_EQ(fail("crm_delete_contact_cmd", R"({"contactId":"a"})"), "Contact not found");
}

TEST_F(Contacts, DealsLiveInsideTheirContact) {
  // The stored "deals" is a text, not a list. The first add must put a proper list in its place,
  // hence the size of 1 below.
  put("contacts", R"([{"_id":"k","orgId":"ORG","deals":"junk","updatedAt":"u0"}])");
  auto add = [&](const std::string& deal) {
    return ok("crm_add_deal_to_contact_cmd", R"({"contactId":"k","deal":)" + deal + "}");
  };
  auto first = add(R"({"name":"Fleet","value":1000})");
  const auto& deals = json::find(first, "deals")->get_array();
  ASSERT_EQ(deals.size(), 1u);
  EXPECT_EQ(str(deals[0], "dealId").size(), 24u);
  // Adding does not check for a repeated dealId, so two deals now share one.
  add(R"({"dealId":"same","stage":"lead"})");
  add(R"({"dealId":"same","stage":"lead"})");
  // The change reaches both deals named "same", and the dealId inside the data is ignored.
  auto up = ok("crm_update_deal_on_contact_cmd", R"({"contactId":"k","dealId":"same","data":{"dealId":"x","stage":"won"}})");
  std::string t = text(*json::find(up, "deals"));
  EXPECT_NE(t.find(R"({"dealId":"same","stage":"won"},{"dealId":"same","stage":"won"})"), std::string::npos) << t;
  EXPECT_EQ(fail("crm_update_deal_on_contact_cmd", R"({"contactId":"k","dealId":"none","data":{}})"), "Deal not found");
  EXPECT_EQ(fail("crm_add_deal_to_contact_cmd", R"({"contactId":"k","deal":null})"), "Invalid deal payload");
  // Deletion takes both as well, so of three deals only the first is left.
  auto left = ok("crm_delete_deal_from_contact_cmd", R"({"contactId":"k","dealId":"same"})");
  EXPECT_EQ(json::find(left, "deals")->get_array().size(), 1u);
  EXPECT_EQ(fail("crm_delete_deal_from_contact_cmd", R"({"contactId":"k","dealId":""})"), "Deal not found");
}

TEST_F(Contacts, AnotherOrganisationsCopyOfAnIdIsNeverReached) {
  // The five strings fill the struct by position and share one type, so a swapped pair would still
  // compile.
  expect_same_id_kept_apart({"contacts", "contactId", "crm_get_contact_cmd", "crm_update_contact_cmd", "crm_delete_contact_cmd"});
}

}  // namespace
}  // namespace vk::testing
