// org_* commands end to end: create, get, search and sync.
#include <gtest/gtest.h>

#include <filesystem>

#include "auth/identity_harness.hpp"
#include "store/log.hpp"

namespace vk::orgs {
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

// Each test starts signed in as the owner of Acme, with one organisation and one user stored; the
// counts and the indexes into both collections below rely on this.
class Orgs : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = h.sign_up_owner("o@x.io", "Acme");
    company = text_at(owner, "user.companyId");
  }
  // Returns the raw answer text, so the comparisons also fix the order of its keys.
  std::string search(const std::string& body) { return h.reply_text("org_search_cmd", body); }
  IdentityHarness h{{orgs::register_commands}};
  json::value owner;
  std::string company;
};

TEST_F(Orgs, CreateRefusesBadPayloads) {
  // Anything but an object is a bad payload; an object without a usable name, be it a number,
  // blanks or missing, gets the other message below.
  for (const char* data : {"null", "[1]", "\"Acme\""})
    EXPECT_EQ(h.rejection("org_create_cmd", std::string(R"({"data":)") + data + "}"), "Invalid organization payload");
  for (const char* data : {R"({"name":5})", R"({"name":"  "})", "{}"})
    EXPECT_EQ(h.rejection("org_create_cmd", std::string(R"({"data":)") + data + "}"), "Organization name is required");
  // The payload after this is a good one, so the missing sign-in is the only thing left to refuse.
  h.reply_text("auth_logout");
  EXPECT_EQ(h.rejection("org_create_cmd", R"({"data":{"name":"N"}})"), "Not signed in");
}

TEST_F(Orgs, CreateTakesOwnerIdAndTimeFromTheCall) {
  // The values for _id, ownerId and createdAt are replaced by the call's own and orgId is dropped,
  // while a key it does not know, such as extra, is stored as given.
  auto r = h.reply("org_create_cmd",
                   R"({"data":{"name":" Beta ","_id":"mine","ownerId":"x","createdAt":"old","orgId":"o","extra":1}})");
  EXPECT_EQ(at(r, "success"), true);
  auto doc = at(r, "data");
  EXPECT_EQ(text_at(doc, "_id").size(), 24u);
  EXPECT_EQ(text_at(doc, "ownerId"), text_at(owner, "user.id"));
  EXPECT_NE(text_at(doc, "createdAt"), "old");
  // The document keeps the name with its blanks, but the company name copied to the user's
  // metadata is trimmed to Beta.
  EXPECT_EQ(text_at(doc, "name"), " Beta ");
  EXPECT_EQ(at(doc, "orgId"), nullptr);
  EXPECT_EQ(at(doc, "extra"), 1);
  EXPECT_EQ(h.docs("orgs").size(), 2u);
  auto users = h.docs("users");
  ASSERT_EQ(users.size(), 1u);
  // Creating a second organisation moves the user's link over to it; Acme stays stored, which
  // makes the two documents counted above.
  EXPECT_EQ(text_at(users[0], "orgId"), text_at(doc, "_id"));
  EXPECT_EQ(text_at(users[0], "metadata.companyName"), "Beta");
  EXPECT_EQ(text_at(users[0], "role"), "owner");
}

TEST_F(Orgs, GetOnlyTheCallersOwnOrganisation) {
  auto r = h.reply("org_get_cmd", R"({"orgId":")" + company + "\"}");
  EXPECT_EQ(text_at(r, "data.name"), "Acme");
  // A foreign id comes back as an answer with success false, whereas the caller's own id with its
  // document gone, tested below, is a rejection. The words are the same, the channel is not.
  EXPECT_EQ(h.reply_text("org_get_cmd", R"({"orgId":"other"})"),
            R"({"success":false,"error":"Organization not found"})");
  h.put_docs("orgs", json::array());
  EXPECT_EQ(h.rejection("org_get_cmd", R"({"orgId":")" + company + "\"}"), "Organization not found");
}

TEST_F(Orgs, SearchTakesTheFirstMatchesThenSortsThem) {
  h.put_docs("orgs", json::parse(R"([{"_id":"1","name":"Zeta A"},{"_id":"2","name":"alpha A"},{"_id":"3","name":"Beta A"},
                                     {"_id":"4","name":7},{"_id":"5"}])")->get_array());
  // The query is trimmed to a single letter and matched without case. The first two hits in stored
  // order are Zeta A and alpha A, and only these are sorted, again without case. Sorting before
  // the limit would have given alpha A and Beta A.
  EXPECT_EQ(search(R"({"query":" A ","limit":2})"),
            R"({"success":true,"data":[{"_id":"2","name":"alpha A"},{"_id":"1","name":"Zeta A"}]})");
  // A limit of zero means no results; it does not fall back to the default.
  EXPECT_EQ(search(R"({"query":"a","limit":0})"), R"({"success":true,"data":[]})");
  // The rows whose name is a number or missing are passed over without an error, which leaves
  // three.
  EXPECT_EQ(at(*json::parse(search(R"({"query":"a"})")), "data").as_array().size(), 3u);

  json::array many;
  for (int i = 0; i < 12; ++i) many.push_back(json::object{{"_id", std::to_string(i)}, {"name", "Shop"}});
  // A thirteenth match, so that the default limit of 10 has something to cut: the rows 10, 11 and
  // x are left out.
  many.push_back(json::object{{"_id", "x"}, {"name", "SHOP"}});
  h.put_docs("orgs", many);
  auto found = at(*json::parse(search(R"({"query":"shop"})")), "data").as_array();
  ASSERT_EQ(found.size(), 10u);
  EXPECT_EQ(found[0].at("_id"), "0");  // equal names keep their stored order
  EXPECT_EQ(found[9].at("_id"), "9");

  h.corrupt("orgs");
  // A blank query is answered with an empty list even though the collection cannot be read, while
  // a real query on the same data is rejected.
  EXPECT_EQ(search(R"({"query":" \t "})"), R"({"success":true,"data":[]})");
  EXPECT_FALSE(h.answer("org_search_cmd", R"({"query":"a"})").text.empty());
  EXPECT_TRUE(h.answer("org_search_cmd", R"({"query":"a"})").rejected);
  // A limit must be written as an integer: 1.0 is refused although its value is whole.
  EXPECT_EQ(h.rejection("org_search_cmd", R"({"query":"a","limit":1.0})"),
            "invalid args `limit` for command `org_search_cmd`: invalid type: floating point `1.0`, expected u64");
}

TEST_F(Orgs, SyncRefreshesOrRecreatesForTheOwner) {
  auto orgs = h.docs("orgs");
  // A field the sync input does not mention, put there to show that a sync updates the document
  // and does not rebuild it.
  orgs[0].as_object()["address"] = "Main St";
  h.put_docs("orgs", orgs);
  auto r = h.reply("org_sync_local_cmd", R"({"input":{"companyName":"","email":"new@x.io"}})");
  // An empty company name counts as given and overwrites Acme; only an absent one leaves the name
  // alone.
  EXPECT_EQ(text_at(r, "data.name"), "");
  EXPECT_EQ(text_at(r, "data.email"), "new@x.io");
  EXPECT_EQ(text_at(r, "data.address"), "Main St");

  // With the document gone, the owner's sync makes it again under the same id, with the name,
  // email and owner taken from the account.
  h.put_docs("orgs", json::array());
  r = h.reply("org_sync_local_cmd");
  EXPECT_EQ(text_at(r, "data._id"), company);
  EXPECT_EQ(text_at(r, "data.name"), "Acme");
  EXPECT_EQ(text_at(r, "data.email"), "o@x.io");
  EXPECT_EQ(text_at(r, "data.ownerId"), text_at(owner, "user.id"));

  EXPECT_EQ(h.reply_text("org_sync_local_cmd", R"({"input":{"companyId":" other "}})"),
            R"({"success":false,"error":"Organization not found"})");
  EXPECT_EQ(h.rejection("org_sync_local_cmd", R"({"input":{"companyName":5}})"),
            "invalid args `input` for command `org_sync_local_cmd`: invalid type: integer `5`, expected a string");
}

// The window syncs the organisation at every start, and the admin panel at
// every opening: once the records stand as they would be written, the log is
// left alone (it used to take the whole users mirror each time).
TEST_F(Orgs, ARepeatedSyncOrPanelLoadWritesNothing) {
  const auto log = h.root().path() / "log" / store::kLogFileName;
  // The first sync may still write to bring the records into their final form, so the size is
  // measured only after it.
  ASSERT_EQ(text_at(h.reply("org_sync_local_cmd"), "data._id"), company);
  const auto size = std::filesystem::file_size(log);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(text_at(h.reply("org_sync_local_cmd"), "data._id"), company);
  EXPECT_EQ(std::filesystem::file_size(log), size);
  // A change still lands.
  auto r = h.reply("org_sync_local_cmd", R"({"input":{"email":"new@x.io"}})");
  EXPECT_EQ(text_at(r, "data.email"), "new@x.io");
  EXPECT_GT(std::filesystem::file_size(log), size);
  EXPECT_EQ(text_at(h.docs("orgs")[0], "email"), "new@x.io");
}

TEST_F(Orgs, SyncNeverMakesAMemberTheOwner) {
  h.sign_up_member("m@x.io", company);
  // Signing up a member also makes that member the caller, and the new account is not linked to
  // the company yet.
  EXPECT_EQ(h.reply_text("org_sync_local_cmd"), R"({"success":false,"error":"No company id linked to this account"})");
  // A linked member whose organisation document is gone cannot bring it back.
  auto users = h.docs("users");
  // users[0] is the owner from SetUp and users[1] the member. Writing orgId straight into the
  // record links the member to the company.
  users[1].as_object()["orgId"] = company;
  h.put_docs("users", users);
  h.put_docs("orgs", json::array());
  EXPECT_EQ(h.reply_text("org_sync_local_cmd"), R"({"success":false,"error":"Organization not found"})");
  // The same state in which an owner's sync would make the document again must leave the
  // collection empty for a member.
  EXPECT_TRUE(h.docs("orgs").empty());
}

// The organisation's record is the owner's: a member's sync answers it as
// stored and changes nothing in it.
TEST_F(Orgs, AMembersSyncReadsTheRecordAndChangesNothing) {
  const std::string before = json::to_text(json::value(h.docs("orgs")));
  h.sign_up_member("m@x.io", company);
  auto users = h.docs("users");
  users[1].as_object()["orgId"] = company;
  h.put_docs("users", users);
  // The input carries a new name and email, so a write by the member would show in the text
  // compared below.
  auto r = h.reply("org_sync_local_cmd", R"({"input":{"companyName":"Taken over","email":"m@x.io"}})");
  EXPECT_EQ(text_at(r, "data.name"), "Acme");
  EXPECT_EQ(json::to_text(json::value(h.docs("orgs"))), before);
}

// A member of another owner's company leaves it before creating one: the
// call is refused and the member stays in the owner's list, as the account
// still reads the owner's records.
TEST_F(Orgs, AnApprovedMemberCannotCreateAnotherOrganisation) {
  h.sign_up_member("m@x.io", company);
  auto users = h.docs("users");
  users[1].as_object()["orgId"] = company;
  h.put_docs("users", users);
  // The copies are taken after the member has been linked; taken earlier, the test's own change to
  // the users would look like one made by the command.
  const std::string orgs_before = json::to_text(json::value(h.docs("orgs")));
  const std::string users_before = json::to_text(json::value(h.docs("users")));
  const std::string accounts_before = h.secret_text("offline-users.json");
  EXPECT_EQ(h.reply_text("org_create_cmd", R"({"data":{"name":"Mine"}})"),
            R"({"success":false,"error":"Leave your company before creating another"})");
  EXPECT_EQ(json::to_text(json::value(h.docs("orgs"))), orgs_before);
  EXPECT_EQ(json::to_text(json::value(h.docs("users"))), users_before);
  EXPECT_EQ(h.secret_text("offline-users.json"), accounts_before);
  // The owner of a company may still create another.
  h.sign_in("o@x.io");
  // Nothing but the caller has changed since the refusal, so it depended on the membership and not
  // on the organisation already being there.
  EXPECT_EQ(text_at(h.reply("org_create_cmd", R"({"data":{"name":"Second"}})"), "data.name"), "Second");
}

}  // namespace
}  // namespace vk::testing
