// user_profile_* commands end to end.
#include <gtest/gtest.h>

#include "auth/identity_harness.hpp"

namespace vk::user_profile {
// Runs the profile commands through an IdentityHarness and checks both the reply text and the
// stored users documents. gtest builds a new fixture for each test, and SetUp leaves the owner of
// Acme signed in. A test then either plants documents with put_docs and reads them through a
// command, or runs a command and looks at what docs returns. The commands answer for the current
// caller, so the order of sign-up, sign-in and logout calls inside a test decides whose profile is
// read or changed.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = h.sign_up_owner("o@x.io", "Acme");
    company = text_at(owner, "user.companyId");
    id = text_at(owner, "user.id");
  }
  // The input is spliced in as raw JSON, so it must be a complete JSON value. The result is the
  // reply text, which lets a test match key order and omitted keys too.
  std::string update(const std::string& input) {
    return h.reply_text("user_profile_update_current_cmd", R"({"input":)" + input + "}");
  }
  IdentityHarness h{{user_profile::register_commands}};
  json::value owner;
  std::string company, id;
};

TEST_F(Profile, GetJoinsAccountAndUsersDocument) {
  EXPECT_EQ(h.reply_text("user_profile_get_current_cmd"),
            R"({"success":true,"data":{"id":")" + id + R"(","email":"o@x.io","firstName":"","lastName":"",)"
            R"("role":"owner","companyId":")" + company + R"(","companyName":"Acme"}})");
  auto users = h.docs("users");
  // A reference into the users array, so the edits below are part of what put_docs writes back.
  auto& doc = users[0].as_object();
  doc["firstName"] = "  Doc ";
  doc["phone"] = " 555 ";
  doc["username"] = "   ";
  // The document has its own blank username but no imageUrl of its own, so the metadata copy may
  // fill in the second and not the first.
  doc["metadata"] = json::object{{"username", "meta"}, {"imageUrl", "pic.png"}};
  h.put_docs("users", users);
  auto p = at(h.reply("user_profile_get_current_cmd"), "data");
  EXPECT_EQ(text_at(p, "firstName"), "Doc");
  EXPECT_EQ(text_at(p, "phone"), "555");
  EXPECT_EQ(at(p, "username"), nullptr);  // a blank own value does not fall through
  EXPECT_EQ(text_at(p, "imageUrl"), "pic.png");
  h.reply_text("auth_logout");
  EXPECT_EQ(h.rejection("user_profile_get_current_cmd"), "Not signed in");
  // Without a session the display name still gets a normal reply with a fixed fallback, while the
  // profile command rejects.
  EXPECT_EQ(h.reply_text("user_profile_get_display_name_cmd"), "\"User\"");
}

TEST_F(Profile, UpdateSavesAndSurvivesAReload) {
  // A first name of blanks counts as missing, and the failure arrives as a reply with success
  // false, not as a rejection.
  EXPECT_EQ(update(R"({"firstName":"  ","lastName":"x"})"), R"({"success":false,"error":"First name is required"})");
  // Text is trimmed before it is saved. A blank last name comes back as an empty string, but a
  // null phone leaves its key out of the reply.
  EXPECT_EQ(update(R"({"firstName":" Ola ","lastName":" ","username":" ola ","phone":null,"imageUrl":"me.png"})"),
            R"({"success":true,"data":{"id":")" + id + R"(","email":"o@x.io","firstName":"Ola","lastName":"",)"
            R"("username":"ola","imageUrl":"me.png","role":"owner","companyId":")" + company +
                R"(","companyName":"Acme"}})");
  auto doc = h.docs("users")[0];
  // With an empty last name the joined name has no trailing space.
  EXPECT_EQ(text_at(doc, "fullName"), "Ola");
  EXPECT_EQ(text_at(doc, "metadata.imageUrl"), "me.png");
  EXPECT_EQ(text_at(doc, "username"), "ola");
  EXPECT_FALSE(text_at(doc, "updatedAt").empty());
  // The saved name is what a reload, a sign-in and the display name show.
  EXPECT_EQ(text_at(h.reply("user_profile_get_current_cmd"), "data.firstName"), "Ola");
  // A fresh sign-in shows that the name came from storage and not from the session that made the
  // update.
  auto again = h.sign_in("o@x.io");
  EXPECT_EQ(text_at(again, "sessionUser.firstName"), "Ola");
  EXPECT_EQ(text_at(h.reply("user_profile_get_current_cmd"), "data.imageUrl"), "me.png");
  EXPECT_EQ(h.reply_text("user_profile_get_display_name_cmd"), "\"Ola\"");
}

TEST_F(Profile, UserNamesAreUniqueIgnoringAsciiCase) {
  auto users = h.docs("users");
  users.push_back(json::object{{"id", "u2"}, {"username", "Taken"}});
  users.push_back(json::object{{"id", "u3"}, {"username", "élan"}});
  h.put_docs("users", users);
  EXPECT_EQ(update(R"({"firstName":"A","lastName":"","username":"tAKEN"})"),
            R"({"success":false,"error":"Username is already taken"})");
  // Case folding covers ASCII letters alone: LAN matches lan, but É and é stay different, so this
  // name is free beside the stored élan.
  EXPECT_EQ(at(h.reply("user_profile_update_current_cmd", R"({"input":{"firstName":"A","lastName":"","username":"ÉLAN"}})"),
               "success"),
            true);
  EXPECT_EQ(at(h.reply("user_profile_update_current_cmd", R"({"input":{"firstName":"A","lastName":"","username":"élan2"}})"),
               "success"),
            true);
  // The caller's own user name does not block.
  EXPECT_EQ(at(h.reply("user_profile_update_current_cmd", R"({"input":{"firstName":"A","lastName":"","username":"ÉLAN2"}})"),
               "success"),
            true);
}

TEST_F(Profile, TheSavedUserNameSignsIn) {
  update(R"({"firstName":"O","lastName":"","username":"boss"})");
  EXPECT_EQ(text_at(h.sign_in("boss"), "user.email"), "o@x.io");
  EXPECT_EQ(text_at(h.reply("user_profile_get_current_cmd"), "data.username"), "boss");
  h.sign_up_member("m@x.io", company, R"(,"username":"mo","firstName":"Mo")");
  // Signing up a member makes that member the caller. Without this sign-in the updates below would
  // act on Mo, whose own user name does not block.
  h.sign_in("boss");
  // A name is taken in either letter case, and another account's email address is refused as a
  // user name as well.
  for (const char* taken : {"mo", "MO", "m@x.io"})
    EXPECT_EQ(update(std::string(R"({"firstName":"O","lastName":"","username":")") + taken + "\"}"),
              R"({"success":false,"error":"Username is already taken"})")
        << taken;
}

TEST_F(Profile, APendingMemberSeesTheirOwnProfile) {
  // The extra sign-up fields start with a comma because they are appended to a JSON object that
  // already has members.
  h.sign_up_member("w@x.io", company, R"(,"firstName":"Wen","lastName":"Wait")");
  auto p = at(h.reply("user_profile_get_current_cmd"), "data");
  EXPECT_EQ(text_at(p, "email"), "w@x.io");
  EXPECT_EQ(text_at(p, "firstName"), "Wen");
  EXPECT_EQ(text_at(p, "lastName"), "Wait");
  EXPECT_EQ(h.reply_text("user_profile_get_display_name_cmd"), "\"Wen Wait\"");
}

TEST_F(Profile, UpdateCreatesAMissingUsersDocument) {
  // The users collection is emptied while the session stays, so the update has to build the
  // document from the caller's account.
  h.put_docs("users", json::array());
  update(R"({"firstName":"Ann","lastName":"Lee"})");
  auto docs = h.docs("users");
  // ASSERT stops the test here, since the lines below index docs[0].
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(text_at(docs[0], "_id").size(), 24u);
  EXPECT_EQ(at(docs[0], "phone"), nullptr);
  // Together with the null check this pins a phone key that is present and holds null, not one
  // that was left out.
  EXPECT_TRUE(docs[0].as_object().contains("phone"));
  EXPECT_EQ(text_at(docs[0], "orgId"), company);
  EXPECT_FALSE(text_at(docs[0], "createdAt").empty());
  EXPECT_EQ(h.reply_text("user_profile_get_display_name_cmd"), "\"Ann Lee\"");
}

}  // namespace
}  // namespace vk::testing
