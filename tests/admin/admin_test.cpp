// admin_* commands end to end: the panel, the organisation profile, local
// companies and users, join-request decisions and module rights.
#include <gtest/gtest.h>

#include "auth/identity_harness.hpp"

namespace vk::admin {
// Declared here by hand, so the signature must stay in step with the definition or the test no
// longer links.
void register_commands(bridge::Registry&);
}
namespace vk::join_requests {
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

// Starts each test with a company of two: its owner, signed in, and a member whose join request
// the owner has approved. Tests that switch to another account must sign the owner in again before
// using owner commands.
class Admin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the member needs the company id that the owner's sign-up creates, and the
    // approval needs both the request left by the member's sign-up and the owner back in the
    // session.
    owner = h.sign_up_owner("o@x.io", "Acme");
    owner_id = text_at(owner, "user.id");
    company = text_at(owner, "user.companyId");
    member = h.sign_up_member("m@x.io", company, R"(,"firstName":"Meg")");
    member_id = text_at(member, "user.id");
    h.sign_in("o@x.io");
    // The store is fresh, so the member's request is the sole one and can be taken by index.
    auto approved = h.reply_text("admin_approve_join_request_cmd",
                                 R"({"requestId":")" + text_at(h.docs("join_requests")[0], "_id") + "\"}");
    EXPECT_EQ(approved, R"({"success":true,"data":null})");
  }
  // Folds two kinds of failure into one text: a rejected call gets the prefix "rejected: ", while
  // a handler that answers with success false keeps its plain JSON reply. The expected texts
  // thereby also fix which kind a command uses.
  std::string answer(const std::string& cmd, const std::string& body = "{}") {
    auto a = h.answer(cmd, body);
    return (a.rejected ? "rejected: " : "") + a.text;
  }
  // Matches on "id", not "_id", and gives a JSON null when nobody matches, which is how a test
  // checks that a user is gone.
  json::value user_doc(const std::string& id) {
    for (auto& u : h.docs("users"))
      if (text_at(u, "id") == id) return u;
    return nullptr;
  }
  IdentityHarness h{{admin::register_commands, join_requests::register_commands}};
  json::value owner, member;
  std::string owner_id, company, member_id;
};

TEST_F(Admin, PanelForTheOwner) {
  auto reqs = h.docs("join_requests");
  // One added request names the company by orgId and the other by companyId; both must be listed.
  // Their one-letter ids set them apart from the generated id of the real request.
  reqs.push_back(json::object{{"_id", "t"}, {"orgId", company}, {"status", "pending"}, {"requestedAt", "2030-01-01T00:00:00.000Z"}});
  reqs.push_back(json::object{{"_id", "n"}, {"companyId", company}, {"status", "pending"}, {"requestedAt", 5}});
  h.put_docs("join_requests", reqs);
  auto text = h.reply_text("admin_load_panel_cmd");
  // Only the start of the reply is compared, since generated values follow in the organisation
  // part.
  EXPECT_EQ(text.rfind(R"({"companyContext":{"success":true,"companyId":")" + company +
                           R"(","companyName":"Acme","email":"o@x.io"},"org":{)",
                       0),
            0u)
      << text;
  auto panel = *json::parse(text);
  std::string order;
  json::value listed = at(panel, "joinRequests");
  // The sign-up's request has a long id and is written as "s". Its numeric time is far above 5, so
  // it leads, then "n" with 5, then "t", whose text date counts as 0 although it lies in 2030.
  for (auto& r : listed.as_array()) order += text_at(r, "_id").size() == 1 ? text_at(r, "_id") : "s";
  EXPECT_EQ(order, "snt");  // numbers first, largest first; time texts count as 0
  EXPECT_EQ(at(panel, "members").as_array().size(), 2u);
  EXPECT_EQ(at(panel, "isOwner"), true);
  // Loading the panel keeps the owner an owner in the users collection.
  EXPECT_EQ(text_at(user_doc(owner_id), "role"), "owner");
}

TEST_F(Admin, PanelForAMemberAndAMissingOrganisation) {
  // The collection is made unreadable before the member loads the panel, to show that the member
  // gets an empty list rather than the read error the owner meets further down.
  h.corrupt("join_requests");
  h.sign_in("m@x.io");
  auto panel = h.reply("admin_load_panel_cmd");
  EXPECT_EQ(at(panel, "isOwner"), false);
  EXPECT_TRUE(at(panel, "joinRequests").as_array().empty());
  EXPECT_EQ(at(panel, "members").as_array().size(), 2u);

  h.put_docs("orgs", json::array());
  EXPECT_EQ(answer("admin_load_panel_cmd"), "rejected: Organization not found");
  EXPECT_TRUE(h.docs("orgs").empty());  // a member never recreates it as its owner
  h.sign_in("o@x.io");
  // The owner does depend on the join requests, so the damaged collection fails the load instead
  // of passing for an empty list.
  EXPECT_EQ(answer("admin_load_panel_cmd").rfind("rejected: decrypt failed", 0), 0u);
  h.uncorrupt("join_requests");
  panel = h.reply("admin_load_panel_cmd");
  // The organisations were emptied above, so this record was made anew from what is known of the
  // owner, with the same name and owner id.
  EXPECT_EQ(text_at(panel, "org.ownerId"), owner_id);
  EXPECT_EQ(text_at(panel, "org.name"), "Acme");
}

TEST_F(Admin, OrganisationProfile) {
  // The patch is pasted in as raw JSON, which lets a case send something that is not an object.
  auto upd = [&](const std::string& id, const std::string& patch) {
    return answer("admin_update_org_cmd", R"({"companyId":")" + id + R"(","patch":)" + patch + "}");
  };
  // A null overwrites the email, the number 7 stays a number, and a nested object is stored whole.
  // The ownerId in the patch is ignored, so ownership cannot change hands this way.
  auto r = *json::parse(upd(company, R"({"name":"New","email":null,"taxId":7,"ownerId":"x","themeSettings":{"a":1}})"));
  EXPECT_EQ(at(r, "data.email"), nullptr);
  EXPECT_EQ(at(r, "data.taxId"), 7);
  EXPECT_EQ(text_at(r, "data.ownerId"), owner_id);
  EXPECT_EQ(json::to_text(at(r, "data.themeSettings")), R"({"a":1})");
  EXPECT_EQ(text_at(h.reply("admin_load_panel_cmd"), "org.name"), "New");
  // Ids are compared exactly: a single leading blank makes it another organisation, even with an
  // empty patch.
  EXPECT_EQ(upd(" " + company, "{}"), "rejected: Cannot update another organisation");
  // A patch that is an array succeeds and changes nothing; the name set earlier is still there.
  EXPECT_EQ(text_at(*json::parse(upd(company, "[1]")), "data.name"), "New");
  h.sign_in("m@x.io");
  EXPECT_EQ(upd(company, "{}"), "rejected: Only the organisation owner can perform this action");
}

TEST_F(Admin, LocalCompaniesOfOtherOwnersStay) {
  EXPECT_EQ(answer("admin_delete_local_company_cmd", R"({"companyId":")" + company + "\"}"),
            R"({"success":false,"error":"Cannot delete the company you are currently using"})");
  // Signing up also switches the session to the new owner, hence the sign-in that follows.
  h.sign_up_owner("p@x.io", "Other");
  h.sign_in("o@x.io");
  // The list does show companies of other owners; it is the deletion that is refused.
  auto orgs = at(h.reply("admin_list_local_companies_cmd"), "data").as_array();
  ASSERT_EQ(orgs.size(), 2u);
  std::string other_id = text_at(orgs[1], "_id");
  EXPECT_EQ(answer("admin_delete_local_company_cmd", R"({"companyId":")" + other_id + "\"}"),
            R"({"success":false,"error":"Cannot delete a company of another owner"})");
  EXPECT_EQ(answer("admin_delete_local_company_cmd", R"({"companyId":"none"})"),
            R"({"success":false,"error":"Company not found"})");
  auto all = h.docs("orgs");
  // The same id is stored once wrapped in a $oid object and once as plain text. One deletion must
  // remove both, taking the collection from four records back to two.
  all.push_back(json::object{{"_id", json::object{{"$oid", "mine2"}}}, {"ownerId", owner_id}});
  all.push_back(json::object{{"_id", "mine2"}, {"ownerId", owner_id}});
  h.put_docs("orgs", all);
  EXPECT_EQ(answer("admin_delete_local_company_cmd", R"({"companyId":"mine2"})"), R"({"success":true,"data":null})");
  EXPECT_EQ(h.docs("orgs").size(), 2u);
}

TEST_F(Admin, LocalUsersAreListedAndRemovedOnlyInTheOwnCompany) {
  h.sign_up_owner("p@x.io", "Other");
  std::string other_id = text_at(h.reply("auth_get_current_user"), "user.id");
  auto users = h.docs("users");
  // A user tied to no organisation is listed alongside the company's own, unlike the owner of
  // another company.
  users.push_back(json::object{{"_id", "loose"}, {"id", "loose"}, {"email", "l@x.io"}, {"orgId", nullptr}});
  h.put_docs("users", users);
  h.sign_in("o@x.io");
  auto listed = at(h.reply("admin_list_local_users_cmd"), "data").as_array();
  std::vector<std::string> ids;
  for (auto& u : listed) ids.push_back(text_at(u, "id"));
  EXPECT_EQ(ids, (std::vector<std::string>{owner_id, member_id, "loose"}));  // the other company's owner is not shown
  // With no last name given, the full name is the first name alone.
  EXPECT_EQ(text_at(listed[1], "fullName"), "Meg");

  EXPECT_EQ(answer("admin_delete_local_user_cmd", R"({"userId":")" + owner_id + "\"}"),
            R"({"success":false,"error":"You cannot delete your own account while signed in"})");
  EXPECT_EQ(answer("admin_delete_local_user_cmd", R"({"userId":"ghost"})"),
            R"({"success":false,"error":"User not found in local database"})");
  EXPECT_EQ(answer("admin_delete_local_user_cmd", R"({"userId":")" + other_id + "\"}"),
            R"({"success":false,"error":"Cannot delete a user of another organisation"})");
  auto reqs = h.docs("join_requests");
  // Gives the member a second request, addressed to another company, so that the removal has one
  // request to clear away and one to leave alone.
  reqs.push_back(json::object{{"_id", "x"}, {"orgId", "elsewhere"}, {"userId", member_id}});
  h.put_docs("join_requests", reqs);
  EXPECT_EQ(answer("admin_delete_local_user_cmd", R"({"userId":")" + member_id + "\"}"), R"({"success":true,"data":null})");
  EXPECT_EQ(user_doc(member_id), nullptr);
  ASSERT_EQ(h.docs("join_requests").size(), 1u);  // the request to another company stays
  // The login account went together with the user record, and the message does not reveal which of
  // the two inputs failed.
  EXPECT_EQ(h.rejection("auth_login", R"({"identifier":"m@x.io","password":"pw"})"), "Invalid email/username or password");

  // Someone still waiting to join the company can be removed too.
  std::string asker = text_at(h.sign_up_member("w@x.io", company), "user.id");
  h.sign_in("o@x.io");
  EXPECT_EQ(answer("admin_delete_local_user_cmd", R"({"userId":")" + asker + "\"}"), R"({"success":true,"data":null})");
  // Left are the owner and the other company's owner. The "loose" user was put into the users
  // collection only and has no account to sign in with.
  EXPECT_EQ(h.reply("auth_list_offline_users").as_array().size(), 2u);
}

TEST_F(Admin, ModuleRightsReachTheMembersNextSignIn) {
  auto set = [&](const std::string& id, const std::string& modules) {
    return answer("admin_update_user_modules_cmd",
                  R"({"input":{"userId":")" + id + R"(","allowedModules":)" + modules + "}}");
  };
  // The blank in " pos" is deliberate: the list is stored exactly as given, without trimming.
  EXPECT_EQ(set(member_id, R"(["finance"," pos"])"), R"({"success":true,"data":null})");
  auto doc = user_doc(member_id);
  EXPECT_EQ(json::to_text(at(doc, "public_metadata.allowedModules")), R"(["finance"," pos"])");
  // The list is written under both spellings of the metadata key, while the companyId already held
  // there survives the change.
  EXPECT_EQ(json::to_text(at(doc, "publicMetadata.allowedModules")), R"(["finance"," pos"])");
  EXPECT_EQ(text_at(doc, "publicMetadata.companyId"), company);
  EXPECT_EQ(set(owner_id, "[]"), R"({"success":true,"data":null})");
  // An empty list does not lock the owner out: the session still carries the full set of 18
  // modules.
  EXPECT_EQ(at(h.reply("auth_get_current_user"), "sessionUser.publicMetadata.allowedModules").as_array().size(), 18u);
  EXPECT_EQ(set("ghost", "[]"), "rejected: User not found");
  h.sign_up_owner("p@x.io", "Other");
  std::string other_id = text_at(h.reply("auth_get_current_user"), "user.id");
  h.sign_in("o@x.io");
  EXPECT_EQ(set(other_id, "[]"), "rejected: Cannot update modules for user in another organization");
  // A users entry planted under this organisation for the other owner gives
  // no hold on that account's rights.
  auto users = h.docs("users");
  // Placed at the front, so that a lookup stopping at the first record with this id would take the
  // account for one of this organisation.
  users.insert(users.begin(), json::object{{"id", other_id}, {"orgId", company}});
  h.put_docs("users", users);
  EXPECT_EQ(set(other_id, "[]"), "rejected: Cannot update modules for user in another organization");

  // The new rights are read at sign-in, and the stored list arrives unchanged, blank included.
  auto m = h.sign_in("m@x.io");
  EXPECT_EQ(json::to_text(at(m, "sessionUser.publicMetadata.allowedModules")), R"(["finance"," pos"])");
  EXPECT_EQ(text_at(m, "user.metadata.companyName"), "Acme");
  EXPECT_EQ(set(member_id, "[]"), "rejected: Only the organisation owner can perform this action");
}

// The owner's approvals, changes of rights and removals are each an entry of
// the trail, the owner its actor.
TEST_F(Admin, TheTrailTellsWhoChangedTheMembers) {
  const std::string member_name = "Meg";
  EXPECT_EQ(answer("admin_update_user_modules_cmd",
                   R"({"input":{"userId":")" + member_id + R"(","allowedModules":["pos"]}})"),
            R"({"success":true,"data":null})");
  EXPECT_EQ(answer("admin_delete_local_user_cmd", R"({"userId":")" + member_id + "\"}"), R"({"success":true,"data":null})");
  std::string trail;
  // The fixture's approval is already in the trail, so three entries are expected here although
  // this test makes just two changes.
  for (const auto& e : h.docs("audit_logs")) {
    // Joining the three ids checks actor, organisation and resource in a single comparison.
    EXPECT_EQ(text_at(e, "actorId") + text_at(e, "orgId") + text_at(e, "resourceId"), owner_id + company + member_id);
    // An entry with an "after" state is shown by it, otherwise by its "before". The removal falls
    // in the second group, since nothing is left afterwards.
    trail += text_at(e, "action") + ": " + json::to_text(e.as_object().contains("after") ? at(e, "after") : at(e, "before")) + "; ";
    // Each names the member it is about.
    EXPECT_EQ(text_at(e, "subjectId"), member_id);
    // The name must still be readable on the removal entry, so it has to be kept in the trail
    // itself.
    EXPECT_EQ(text_at(e, "subjectName"), member_name) << text_at(e, "action");
  }
  EXPECT_EQ(trail, R"(Member approved: {"email":"m@x.io","role":"user"}; )"
                   R"(Module permissions changed: {"allowedModules":["pos"]}; )"
                   R"(Member removed: {"email":"m@x.io"}; )");
}

TEST_F(Admin, RejectAliasAndStoreFailures) {
  EXPECT_EQ(answer("admin_reject_join_request_cmd", R"({"requestId":"none"})"), "rejected: Request not found");
  EXPECT_EQ(answer("admin_approve_join_request_cmd", R"({})"),
            "rejected: invalid args `requestId` for command `admin_approve_join_request_cmd`: command "
            "admin_approve_join_request_cmd missing required key requestId");
  // An unreadable users collection must surface as an error; an empty list would look like a
  // company without users.
  h.corrupt("users");
  EXPECT_EQ(answer("admin_list_local_users_cmd").rfind("rejected: decrypt failed", 0), 0u);
}

}  // namespace
}  // namespace vk::testing
