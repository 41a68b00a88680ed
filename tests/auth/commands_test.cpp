// The auth commands end to end through the command table: sign-up, sign-in,
// the current user, sign-out, device profiles and account removal.
#include <gtest/gtest.h>

#include <filesystem>

#include "auth/identity_harness.hpp"
#include "auth/password.hpp"
#include "store/fs.hpp"

namespace vk::testing {
namespace {

namespace fs = std::filesystem;

// Drives the auth commands by name with JSON arguments and checks the replies, the rejections and
// what is left in the collections and secret files. Each test has its own harness and begins
// without accounts. A sign-up also signs the new account in, so the most recent sign-up or sign-in
// decides who the next command acts for. Refusals come in two forms, a rejected command or a reply
// with success false, and the tests tell them apart.
class AuthCommands : public ::testing::Test {
 protected:
  IdentityHarness h;
};

TEST_F(AuthCommands, OwnerSignUpWritesAccountOrganisationSessionAndMirror) {
  // The third argument is pasted in as raw JSON after the company name, so it must start with a
  // comma. The null username is accepted as absent.
  auto r = h.sign_up_owner(" Ann@X.io ", "  Acme Ltd ", R"(,"firstName":"Ann","username":null)");
  std::string id(at(r, "user.id").as_string());
  std::string company(at(r, "user.companyId").as_string());
  EXPECT_EQ(company.size(), 24u);
  // Keys come out sorted, and the whole text is compared, so an extra metadata key would fail here
  // too.
  EXPECT_EQ(json::to_text(at(r, "user.metadata")),
            R"({"companyId":")" + company + R"(","companyName":"Acme Ltd","companyOwnerId":")" + id +
                R"(","onCompleteSetup":true,"role":"owner"})");
  EXPECT_EQ(at(r, "sessionUser.publicMetadata.role"), "owner");
  EXPECT_EQ(at(r, "sessionUser.publicMetadata.allowedModules").as_array().size(), 18u);
  // at() gives null for a missing member, so this holds as long as no digest is sent to the
  // caller.
  EXPECT_EQ(at(r, "user.passwordHash"), nullptr);

  auto orgs = h.docs("orgs");
  ASSERT_EQ(orgs.size(), 1u);
  // The organisation's _id is the same plain text as the account's companyId; that equality is
  // what links the two.
  EXPECT_EQ(orgs[0].at("_id"), json::value(company));
  EXPECT_EQ(orgs[0].at("name"), "Acme Ltd");
  EXPECT_EQ(orgs[0].at("email"), "ann@x.io");
  EXPECT_EQ(orgs[0].at("ownerId"), json::value(id));
  // The time is stored here as text, whereas createdAt in the accounts file is a number.
  EXPECT_EQ(orgs[0].at("createdAt").as_string().size(), 24u);

  auto users = h.docs("users");
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].at("orgId"), json::value(company));
  EXPECT_EQ(users[0].at("role"), "owner");
  EXPECT_NE(h.secret_text("session.json").find(id), std::string::npos);
  // Two calls in a row must give identical text, so the reply may not contain anything made up
  // anew on each call.
  EXPECT_EQ(h.reply_text("auth_get_current_user"), h.reply_text("auth_get_current_user"));
  EXPECT_EQ(at(h.reply("auth_get_current_user"), "user.id"), json::value(id));
}

TEST_F(AuthCommands, SignUpRefusals) {
  // The raw string passes a backslash and a t, which JSON reads as a tab. The name is therefore
  // blank once trimmed, and the refusal comes before any account is written.
  EXPECT_EQ(h.rejection("auth_register_owner", R"({"email":"a@x.io","password":"p","companyName":" \t"})"),
            "Company name is required");
  EXPECT_EQ(h.secret_text("offline-users.json"), "");
  h.sign_up_owner("a@x.io", "Acme", R"(,"username":"ann")");
  // The e-mail "ANN" clashes with the user name "ann"; the join below clashes the other way round,
  // its user name being the first account's e-mail.
  EXPECT_EQ(h.rejection("auth_register_owner", R"({"email":"ANN","password":"p","companyName":"B"})"),
            "User already exists");
  EXPECT_EQ(h.rejection("auth_register_join",
                        R"({"email":"b@x.io","username":"A@X.IO","password":"p","companyId":"c","companyName":"n","ownerId":"o"})"),
            "User already exists");
  // The one organisation is Acme from the successful sign-up; the refused ones left neither an
  // organisation nor a join request.
  EXPECT_EQ(h.docs("orgs").size(), 1u);
  EXPECT_EQ(h.docs("join_requests").size(), 0u);
  EXPECT_EQ(h.rejection("auth_register_owner", R"({"password":"p","companyName":"B"})"),
            "invalid args `email` for command `auth_register_owner`: command auth_register_owner missing required key email");
}

TEST_F(AuthCommands, SignInByEitherNameWithBlanksAndCapitals) {
  auto owner = h.sign_up_owner("ann@x.io", "Acme", R"(,"username":"annie")");
  h.reply_text("auth_logout");
  EXPECT_EQ(h.reply_text("auth_get_current_user"), "null");
  // The doubled backslash reaches JSON as an escape, so the last identifier ends in a real tab,
  // which is trimmed like a blank.
  for (const char* id : {"  ANN@x.IO ", "Annie", "annie\\t"}) {
    auto r = h.sign_in(id);
    EXPECT_EQ(at(r, "user.id"), at(owner, "user.id")) << id;
  }
  // Blanks are trimmed from the identifier but count in the password, so "pw " is wrong. An
  // unknown name below gets the same text, which does not reveal whether the account exists.
  EXPECT_EQ(h.rejection("auth_login", R"({"identifier":"annie","password":"pw "})"),
            "Invalid email/username or password");
  EXPECT_EQ(h.rejection("auth_login", R"({"identifier":"nobody","password":"pw"})"),
            "Invalid email/username or password");
}

TEST_F(AuthCommands, OlderSha256AccountSignsIn) {
  // Written straight to the file, because a sign-up would store the newer kind of digest. The
  // account has no metadata, and its role is then reported as "user".
  h.write_secret("offline-users.json", R"([{"id":"offline_1_aaaaaaaaaaaa","email":"old@x.io","passwordHash":")" +
                                           auth::hash_password_hex("legacy") + R"(","createdAt":1}])");
  auto r = h.sign_in("OLD@x.io", "legacy");
  EXPECT_EQ(at(r, "user.id"), "offline_1_aaaaaaaaaaaa");
  EXPECT_EQ(at(r, "sessionUser.publicMetadata.role"), "user");
  h.rejection("auth_login", R"({"identifier":"old@x.io","password":"Legacy"})");
}

TEST_F(AuthCommands, BrokenAccountsFileIsReportedNotHidden) {
  h.write_secret("offline-users.json", "[{]");
  // The loader's own message must come through; "Invalid email/username or password" would hide
  // that the file is broken.
  EXPECT_EQ(h.rejection("auth_login", R"({"identifier":"a","password":"b"})").rfind("parse users: ", 0), 0u);
  EXPECT_EQ(h.rejection("auth_has_users").rfind("parse users: ", 0), 0u);
  // Nobody is signed in, so these two calls give their usual answers for that case despite the
  // broken file.
  EXPECT_EQ(h.reply_text("auth_get_current_user"), "null");
  EXPECT_EQ(h.rejection("auth_list_offline_users"), "Not signed in");
}

// The accounts file holds what a sign-in needs: a users collection that
// does not read locks nobody out and is not written over.
TEST_F(AuthCommands, AnUnreadableUsersCollectionLocksNobodyOut) {
  h.sign_up_owner("a@x.io");
  h.reply_text("auth_logout");
  // Damaged only after the sign-up and sign-out, which leaves the sign-in as the step that meets
  // the unreadable collection.
  h.corrupt("users");
  const fs::path users = h.root().db() / "users.accounts.json";
  const std::string before = *store::read_whole_file(users);
  auto r = h.sign_in("a@x.io", "pw");
  EXPECT_EQ(at(r, "user.email"), "a@x.io");
  EXPECT_NE(h.reply_text("auth_get_current_user"), "null");
  EXPECT_TRUE(fs::exists(h.root().secrets() / "session.json"));
  // The bytes must be the ones read before the sign-in; writing a new collection over them would
  // lose the documents inside.
  EXPECT_EQ(*store::read_whole_file(users), before);
  // The password is still checked when the collection cannot be read.
  h.rejection("auth_login", R"({"identifier":"a@x.io","password":"wrong"})");
}

TEST_F(AuthCommands, FailedSignUpIsUndoneSoARetryWorks) {
  // With users unreadable, both kinds of sign-up fail and must leave no account, organisation,
  // join request or session.
  h.corrupt("users");
  h.rejection("auth_register_owner", R"({"email":"a@x.io","password":"p","companyName":"Acme"})");
  h.rejection("auth_register_join",
              R"({"email":"b@x.io","password":"p","companyId":"c1","companyName":"n","ownerId":"o"})");
  EXPECT_EQ(h.reply_text("auth_has_users"), "false");
  EXPECT_TRUE(h.docs("orgs").empty());
  EXPECT_TRUE(h.docs("join_requests").empty());
  EXPECT_EQ(h.reply_text("auth_get_current_user"), "null");

  // The second round moves the failure: users works again and join_requests does not, so the join
  // has to take its account back at a different step.
  h.corrupt("join_requests");
  h.uncorrupt("users");
  h.rejection("auth_register_join",
              R"({"email":"b@x.io","password":"p","companyId":"c1","companyName":"n","ownerId":"o"})");
  EXPECT_EQ(h.reply_text("auth_has_users"), "false");
  h.uncorrupt("join_requests");
  // The same e-mail as in the first failed attempt; it would be refused as existing if that
  // account had stayed. One organisation in total shows the first Acme is gone too.
  h.sign_up_owner("a@x.io");
  EXPECT_EQ(h.docs("orgs").size(), 1u);
}

TEST_F(AuthCommands, MemberSignUpIsPendingWithARequest) {
  auto r = h.sign_up_member("m@x.io", "c1", R"(,"lastName":"Lee")");
  EXPECT_EQ(json::to_text(at(r, "user.metadata")),
            R"({"onCompleteSetup":false,"pendingCompanyId":"c1","pendingCompanyName":"Acme","role":"pending"})");
  // The account is not linked to the company while the request is open; c1 stands under
  // pendingCompanyId. The session user does show c1 as its companyId, so the two must not be mixed
  // up.
  EXPECT_EQ(at(r, "user.companyId"), nullptr);
  EXPECT_EQ(at(r, "sessionUser.publicMetadata.companyId"), "c1");
  EXPECT_EQ(at(r, "sessionUser.publicMetadata.onCompleteSetup"), false);
  auto reqs = h.docs("join_requests");
  ASSERT_EQ(reqs.size(), 1u);
  const auto& q = reqs[0].as_object();
  // The name is built from the parts given, here the last name alone. Without either part the
  // e-mail takes its place, as the second member below shows.
  EXPECT_EQ(q.at("userName"), "Lee");
  EXPECT_EQ(q.at("companyId"), "c1");
  EXPECT_EQ(q.at("status"), "pending");
  // The request carries both kinds of time: requestedAt as a whole number and createdAt as text.
  EXPECT_TRUE(q.at("requestedAt").is_int64());
  EXPECT_TRUE(q.at("createdAt").is_string());
  EXPECT_EQ(h.docs("users")[0].at("orgId"), nullptr);
  EXPECT_EQ(h.docs("users")[0].at("role"), "pending");
  h.sign_up_member("n@x.io", "c1");
  EXPECT_EQ(h.docs("join_requests")[1].at("userName"), "n@x.io");
}

TEST_F(AuthCommands, ProfilesAndCompaniesWithoutASession) {
  EXPECT_EQ(h.reply_text("auth_has_users"), "false");
  EXPECT_EQ(h.reply_text("auth_list_public_profiles"), "[]");
  EXPECT_EQ(h.reply_text("auth_list_companies"), "[]");
  auto owner = h.sign_up_owner("ann@x.io", "Acme", R"(,"firstName":"Ann","lastName":"Lee")");
  h.reply_text("auth_logout");
  std::string id(at(owner, "user.id").as_string());
  std::string company(at(owner, "user.companyId").as_string());
  // The initials come from both names, and the e-mail serves as loginIdentifier because this
  // account has no user name. The exact text also shows that no digest or role is given out
  // without a session.
  EXPECT_EQ(h.reply_text("auth_list_public_profiles"),
            R"([{"id":")" + id + R"(","email":"ann@x.io","firstName":"Ann","lastName":"Lee","companyId":")" + company +
                R"(","companyName":"Acme","displayName":"Ann Lee","initials":"AL","loginIdentifier":"ann@x.io"}])");
  auto orgs = h.docs("orgs");
  // An _id wrapped in $oid is listed by its inner text, and a missing owner becomes an empty
  // string. The next entry is left out of the list because its name is a number.
  orgs.push_back(json::object{{"_id", json::object{{"$oid", "c2"}}}, {"name", "Two"}});
  orgs.push_back(json::object{{"_id", "c3"}, {"name", 5}});
  h.put_docs("orgs", orgs);
  EXPECT_EQ(h.reply_text("auth_list_companies"),
            R"([{"id":")" + company + R"(","name":"Acme","createdByUserId":")" + id +
                R"("},{"id":"c2","name":"Two","createdByUserId":""}])");
}

TEST_F(AuthCommands, OwnerListsEveryAccountAndRemovesOnlyOwnCompanyAccounts) {
  auto owner = h.sign_up_owner("o@x.io", "Acme");
  std::string company(at(owner, "user.companyId").as_string());
  auto member = h.sign_up_member("m@x.io", company);
  auto other = h.sign_up_owner("p@x.io", "Other");
  h.sign_in("m@x.io");
  EXPECT_EQ(h.rejection("auth_list_offline_users"), "No company linked to this account");
  h.sign_in("o@x.io");
  auto all = h.reply("auth_list_offline_users");
  // The list covers all three accounts, including the owner of the other company, while deletion
  // below is limited to the caller's own company.
  ASSERT_EQ(all.as_array().size(), 3u);
  EXPECT_EQ(json::find(all.as_array()[0], "passwordHash"), nullptr);

  std::string own_id(at(owner, "user.id").as_string());
  // Deleting oneself or a stranger's user is answered with success false, but an unknown id
  // rejects the command, so callers have to handle both.
  EXPECT_EQ(h.reply_text("auth_delete_offline_user", R"({"userId":")" + own_id + "\"}"),
            R"({"success":false,"error":"You cannot delete your own account while signed in"})");
  EXPECT_EQ(h.reply_text("auth_delete_offline_user", R"({"userId":")" + std::string(at(other, "user.id").as_string()) + "\"}"),
            R"({"success":false,"error":"Cannot delete a user of another organisation"})");
  EXPECT_EQ(h.rejection("auth_delete_offline_user", R"({"userId":"nobody"})"), "User not found");
  // The member was never approved: having asked to join this company is enough for its owner to
  // remove the account.
  EXPECT_EQ(h.reply_text("auth_delete_offline_user", R"({"userId":")" + std::string(at(member, "user.id").as_string()) + "\"}"),
            R"({"success":true,"data":null})");
  EXPECT_EQ(h.reply("auth_list_offline_users").as_array().size(), 2u);
}

TEST_F(AuthCommands, SignOutDeletesTheFileAndTwiceIsFine) {
  h.sign_up_owner("a@x.io");
  EXPECT_EQ(h.reply_text("auth_logout"), "null");
  EXPECT_FALSE(fs::exists(h.root().secrets() / "session.json"));
  // The session file is already gone; signing out again is answered like the first time.
  EXPECT_EQ(h.reply_text("auth_logout"), "null");
  EXPECT_EQ(h.reply_text("auth_get_current_user"), "null");
}

}  // namespace
}  // namespace vk::testing
