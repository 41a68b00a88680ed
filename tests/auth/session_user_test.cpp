// SessionUser and AuthUser built from accounts, the users mirror, display
// names and time text.
#include <gtest/gtest.h>

#include "auth/profiles.hpp"
#include "auth/session_user.hpp"
#include "auth/users_mirror.hpp"
#include "store/file.hpp"
#include "support/temp_root.hpp"

namespace vk::auth {
namespace {

// Checks the views derived from an OfflineUser: the session user with its defaults and owner rule,
// the public profile, and the entry mirrored into the users collection. Tests build an account
// with a fixed id and email, change single fields, and compare the whole JSON text, so an added or
// lost key fails them. The mirror tests work on a plain array for the dating rules and go through
// the store for what is persisted.
OfflineUser account(const char* metadata_json = nullptr) {
  OfflineUser a;
  a.id = "u1";
  a.email = "ann@x.io";
  a.passwordHash = "secret-digest";
  // The parse result is dereferenced unchecked, so the argument must be valid JSON; with null the
  // metadata keeps its default.
  if (metadata_json) a.metadata = *json::parse(metadata_json);
  return a;
}

std::string pm(const OfflineUser& a) { return json::to_text(public_user(a).at("publicMetadata")); }

TEST(SessionUser, DefaultsForAnAccountWithoutMetadata) {
  OfflineUser a = account();
  EXPECT_EQ(json::to_text(public_user(a)),
            R"({"emailAddresses":[{"emailAddress":"ann@x.io"}],"firstName":"ann","fullName":"ann","id":"u1",)"
            R"("imageUrl":"","lastName":"","privateMetadata":{},"publicMetadata":{"allowedModules":["dashboard"],)"
            R"("companyId":"000000000000000000000001","companyName":"Company","companyOwnerId":"",)"
            R"("onCompleteSetup":true,"role":"user"}})");
}

TEST(SessionUser, OwnerGetsEveryModule) {
  // The companyOwnerId equals the account's id, and that alone decides: the stored role "user" and
  // the single module "pos" give way to "owner" and the full list, while onCompleteSetup keeps its
  // stored false.
  OfflineUser a = account(R"({"role":"user","companyOwnerId":"u1","allowedModules":["pos"],"onCompleteSetup":false})");
  std::string all;
  // Joins the names in the order of ALL_MODULES, so the expected text fixes the order as well as
  // the content.
  for (auto m : ALL_MODULES) all += std::string(all.empty() ? "" : ",") + "\"" + std::string(m) + "\"";
  EXPECT_EQ(pm(a), R"({"allowedModules":[)" + all +
                       R"(],"companyId":"000000000000000000000001","companyName":"Company","companyOwnerId":"u1",)"
                       R"("onCompleteSetup":false,"role":"owner"})");
  // Adding or removing a module means changing this number too.
  EXPECT_EQ(ALL_MODULES.size(), 18u);
}

TEST(SessionUser, PendingMemberAndOtherMetadata) {
  // The pending company stands in for the missing companyId and companyName. Values of an
  // unexpected type, such as "later", and unknown keys, such as x, pass through unchanged.
  OfflineUser a = account(R"({"role":"pending","pendingCompanyId":"c9","pendingCompanyName":"Nine",)"
                          R"("onCompleteSetup":"later","imageUrl":"i.png","x":1})");
  EXPECT_EQ(pm(a), R"({"allowedModules":["dashboard"],"companyId":"c9","companyName":"Nine","companyOwnerId":"",)"
                   R"("imageUrl":"i.png","onCompleteSetup":"later","pendingCompanyId":"c9",)"
                   R"("pendingCompanyName":"Nine","role":"pending","x":1})");
  EXPECT_EQ(public_user(a).at("imageUrl"), "i.png");
  a.companyId = "";  // an empty company id counts as none
  EXPECT_EQ(public_user(a).at("publicMetadata").at("companyId"), "c9");
  // Metadata that is not an object is returned as it is, without defaults.
  EXPECT_EQ(pm(account(R"(["not","an","object"])")), R"(["not","an","object"])");
}

TEST(SessionUser, NamesFallBackToTheEmail) {
  OfflineUser a = account();
  // A blank first name is replaced by the part of the email before the @. A blank last name stays
  // as stored in lastName but adds nothing to fullName.
  a.firstName = "  ";
  a.lastName = " ";
  auto u = public_user(a);
  EXPECT_EQ(u.at("firstName"), "ann");
  EXPECT_EQ(u.at("fullName"), "ann");
  EXPECT_EQ(u.at("lastName"), " ");
  a.firstName = "Ann";
  a.lastName = "Lee";
  EXPECT_EQ(public_user(a).at("fullName"), "Ann Lee");
  a.firstName.reset();
  // Without an @ the whole email serves as the first name, and the last name still follows it.
  a.email = "noat";
  EXPECT_EQ(public_user(a).at("fullName"), "noat Lee");
}

TEST(SessionUser, AuthResultLeavesTheDigestOut) {
  OfflineUser a = account();
  a.createdAt = 42;
  std::string text = auth_result_text(a);
  // A result of 0 from rfind at position 0 means the text starts with this prefix; the rest is
  // left open.
  EXPECT_EQ(text.rfind(R"({"user":{"id":"u1","email":"ann@x.io","createdAt":42},"sessionUser":{)", 0), 0u) << text;
  EXPECT_EQ(text.find("secret-digest"), std::string::npos);
}

TEST(PublicProfile, DisplayNameInitialsAndLoginIdentifier) {
  OfflineUser a = account(R"({"companyName":""})");
  // An empty companyName stays empty here, whereas the session user falls back to "Company" when
  // none is stored.
  EXPECT_EQ(json::record_text(public_profile(a)),
            R"({"id":"u1","email":"ann@x.io","companyName":"","displayName":"ann","initials":"A",)"
            R"("loginIdentifier":"ann@x.io"})");
  a.firstName = "ßabine";
  a.lastName = "Öz  Kaya";
  a.username = "sab";
  auto p = public_profile(a);
  EXPECT_EQ(p.at("displayName"), "ßabine Öz  Kaya");
  // The capital of ß is the two letters SS, so two initials take three characters; Kaya adds none.
  EXPECT_EQ(p.at("initials"), "SSÖ");
  EXPECT_EQ(p.at("loginIdentifier"), "sab");
  // With no usable name the username is next, and after it the email.
  a.firstName = "  ";
  a.lastName.reset();
  EXPECT_EQ(public_profile(a).at("displayName"), "sab");
  a.username.reset();
  a.email = "plain";
  EXPECT_EQ(public_profile(a).at("displayName"), "plain");
}

TEST(TimeText, WholeSeconds) {
  EXPECT_EQ(iso_from_secs(0), "1970-01-01T00:00:00.000Z");
  // 2000 is a leap year because 400 divides it; 2100 is not, so one second after 28 February
  // 23:59:59 comes 1 March.
  EXPECT_EQ(iso_from_secs(951782400), "2000-02-29T00:00:00.000Z");
  EXPECT_EQ(iso_from_secs(4107542399), "2100-02-28T23:59:59.000Z");
  EXPECT_EQ(iso_from_secs(4107542400), "2100-03-01T00:00:00.000Z");
}

class Mirror : public ::testing::Test {
 protected:
  // Reads the collection back from the store, so the tests see what was persisted.
  json::array users() { return *store::read_docs(root.app(), "users"); }
  vk::testing::TempRoot root;
};

TEST_F(Mirror, WritesTheElevenKeys) {
  OfflineUser a = account(R"({"role":"owner","companyId":"c1"})");
  a.firstName = "Ann";
  // Account times are in milliseconds: 951782400000 / 1000 = 951782400 seconds, the leap day in
  // the expected text.
  a.createdAt = 951782400000;
  ASSERT_TRUE(sync_user_record(root.app(), a).ok());
  EXPECT_EQ(json::to_text(users()),
            R"([{"clerkId":"u1","createdAt":"2000-02-29T00:00:00.000Z","email":"ann@x.io","firstName":"Ann",)"
            R"("fullName":"Ann","id":"u1","lastName":null,)"
            R"("metadata":{"companyId":"c1","role":"owner"},"orgId":"c1",)"
            R"("publicMetadata":{"companyId":"c1","role":"owner"},"role":"owner"}])");
}

TEST_F(Mirror, AnEntryIsDatedOnceBySignUp) {
  json::array users{json::object{{"id", "u1"}}, json::object{{"id", "u2"}, {"createdAt", "2001-01-01T00:00:00.000Z"}}};
  OfflineUser a = account();
  mirror_user_record(users, a);  // no sign-up time known: an entry already there stays undated
  EXPECT_FALSE(users[0].as_object().contains("createdAt"));
  a.createdAt = 951782400000;
  mirror_user_record(users, a);
  EXPECT_EQ(users[0].at("createdAt"), "2000-02-29T00:00:00.000Z");
  OfflineUser b = account();
  b.id = "u2";
  b.createdAt = 951782400000;
  mirror_user_record(users, b);  // a date it has is kept
  EXPECT_EQ(users[1].at("createdAt"), "2001-01-01T00:00:00.000Z");
  OfflineUser c = account();
  c.id = "u3";
  mirror_user_record(users, c);  // a new entry is dated now
  ASSERT_EQ(users.size(), 3u);
  // The current time varies, so only the length of the ISO form is checked: 24 characters, as in
  // 2000-02-29T00:00:00.000Z.
  EXPECT_EQ(users[2].at("createdAt").as_string().size(), 24u);
}

TEST_F(Mirror, UpdatesInPlaceKeepingTheProfileKeys) {
  // Only a plain string id matches: the entry with just a clerkId and the one with an $oid are
  // passed over, so the fourth is updated. The fifth has the same id but stays untouched, as the
  // first match wins.
  ASSERT_TRUE(store::write_docs(root.app(), "users",
                                json::parse(R"([{"id":"x"},{"clerkId":"u1"},{"id":{"$oid":"u1"}},
      {"id":"u1","_id":"d1","phone":"555","username":"annie","role":"manager",
       "metadata":{"imageUrl":"me.png","phone":"555"}},{"id":"u1","second":true}])")->get_array())
                  .ok());
  OfflineUser a = account();
  ASSERT_TRUE(sync_user_record(root.app(), a).ok());
  auto docs = users();
  ASSERT_EQ(docs.size(), 5u);
  // The account has no metadata, so the stored role, metadata, phone and username survive while
  // publicMetadata becomes empty. Without a name, fullName is the whole email here, not the part
  // before the @. No createdAt appears, because the account has none.
  EXPECT_EQ(json::to_text(docs[3]),
            R"({"_id":"d1","clerkId":"u1","email":"ann@x.io","firstName":null,"fullName":"ann@x.io","id":"u1",)"
            R"("lastName":null,"metadata":{"imageUrl":"me.png","phone":"555"},"orgId":null,"phone":"555",)"
            R"("publicMetadata":{},"role":"manager","username":"annie"})");
  EXPECT_EQ(json::to_text(docs[4]), R"({"id":"u1","second":true})");
}

}  // namespace
}  // namespace vk::auth
