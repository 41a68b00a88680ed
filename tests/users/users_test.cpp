// users_* commands: the organisation's members and the rights copy.
#include <gtest/gtest.h>

#include "auth/identity_harness.hpp"

namespace vk::users {
// Checks how the users commands list an organisation's members and store a member's allowed
// modules. SetUp adds three differently shaped documents behind the owner's, so stored index 0 is
// the owner and 1 to 3 are m1, m2 and m3. The tests rely on that order when they index the stored
// documents or the member list.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class Users : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = h.sign_up_owner("o@x.io", "Acme", R"(,"firstName":"Olu")");
    company = text_at(owner, "user.companyId");
    auto users = h.docs("users");
    // m1 belongs to the company only through publicMetadata, and its email sits in a nested list.
    users.push_back(*json::parse(R"({"id":"m1","firstName":"Diz","emailAddresses":[{"emailAddress":"diz@x.io"}],
                                     "publicMetadata":{"companyId":")" + company + R"(","role":"user"}})"));
    // m2 belongs through orgId, and its numeric id stands beside a text clerkId.
    users.push_back(*json::parse(R"({"id":5,"clerkId":"m2","orgId":")" + company + R"("})"));
    users.push_back(*json::parse(R"({"id":"m3","orgId":"other","fullName":"Stale"})"));
    h.put_docs("users", users);
  }
  std::string update(const std::string& user, const std::string& modules) {
    auto a = h.answer("users_update_allowed_modules_cmd",
                    R"({"input":{"userId":")" + user + R"(","allowedModules":)" + modules + "}}");
    // The prefix keeps a rejection distinct from a success false reply when both are compared as
    // text.
    return (a.rejected ? "rejected: " : "") + a.text;
  }
  IdentityHarness h{{users::register_commands}};
  json::value owner;
  std::string company;
};

TEST_F(Users, MembersAreListedWithDisplayFields) {
  auto list = at(h.reply("users_get_members_cmd"), "data").as_array();
  // Four documents are stored, but m3 is in another organisation.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(text_at(list[0], "fullName"), "Olu");
  EXPECT_EQ(text_at(list[1], "fullName"), "Diz");
  EXPECT_EQ(text_at(list[1], "email"), "diz@x.io");
  // m2 has no name or email to show, so the fixed fallback appears.
  EXPECT_EQ(text_at(list[2], "fullName"), "Unknown User");
  h.reply_text("auth_logout");
  EXPECT_EQ(h.rejection("users_get_members_cmd"), "Not signed in");
}

TEST_F(Users, RightsCopyIsCleanedAndKeepsTheOtherMetadata) {
  // Entries are trimmed and blank ones dropped, but duplicates stay: five entries become pos,
  // finance, pos.
  EXPECT_EQ(update("m1", R"([" pos ","","  ","finance","pos"])"), R"({"success":true,"data":null})");
  auto doc = h.docs("users")[1];
  EXPECT_EQ(json::to_text(at(doc, "publicMetadata")),
            R"({"allowedModules":["pos","finance","pos"],"companyId":")" + company + R"(","role":"user"})");
  // The second spelling did not exist before, so it holds the modules alone, while publicMetadata
  // keeps its company and role.
  EXPECT_EQ(json::to_text(at(doc, "public_metadata")), R"({"allowedModules":["pos","finance","pos"]})");
  auto trail = h.docs("audit_logs");
  ASSERT_EQ(trail.size(), 1u);
  // The audit entry records null as the earlier value because m1 had no modules set.
  EXPECT_EQ(text_at(trail[0], "action") + " " + json::to_text(at(trail[0], "before")) + " " +
                json::to_text(at(trail[0], "after")),
            R"(Module permissions changed {"allowedModules":null} {"allowedModules":["pos","finance","pos"]})");
  EXPECT_EQ(update("m3", "[]"), R"({"success":false,"error":"Cannot update modules for user in another organization"})");
  EXPECT_EQ(update("m2", "[]"), "rejected: User not found");  // an id that is not text hides clerkId
  // A wrongly typed entry fails argument reading, so the whole call is rejected instead of the
  // entry being dropped like a blank one.
  EXPECT_EQ(update("m1", "[1]"),
            "rejected: invalid args `input` for command `users_update_allowed_modules_cmd`: invalid type: integer `1`, "
            "expected a string");
}

}  // namespace
}  // namespace vk::testing
