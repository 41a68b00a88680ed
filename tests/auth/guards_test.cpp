// require_session and require_org_owner: the order of their checks, what
// each reads, and the company and owner rules.
#include <gtest/gtest.h>

#include <fstream>

#include "auth/accounts.hpp"
#include "auth/identity_harness.hpp"
#include "auth/guards.hpp"
#include "auth/session.hpp"
#include "store/collections.hpp"
#include "store/file.hpp"
#include "support/temp_root.hpp"

namespace vk::auth {
namespace {

// Checks the session and owner guards, and the two rules beneath them, against accounts and
// collections planted on a temporary root. Signing in replaces the whole accounts file with one
// account and stores a session for it, so a test can swap the account while its collections stay
// in place. The guards settle the session first, then the company, then ownership, and a failure
// in an earlier step is what the caller sees. Damaging a collection shows whether a step depends
// on it.
class Guards : public ::testing::Test {
 protected:
  // Stores the account and signs it in.
  void sign_in(OfflineUser a) {
    // No password is checked on this path, so a text that is no digest will do.
    a.passwordHash = "x";
    ASSERT_TRUE(save_offline_users(root.secrets(), {a}).ok());
    ASSERT_TRUE(save_session(root.secrets(), session, a.id, a.email).ok());
  }
  void put(const char* collection, const char* docs) {
    ASSERT_TRUE(store::write_docs(root.app(), collection, json::parse(docs)->get_array()).ok());
  }
  void corrupt(const char* collection) {
    // Writes under the collection's real file name, so that reading it fails with the store's
    // "decrypt failed" error.
    std::ofstream(root.db() / store::collection_file_name(collection)) << vk::testing::kUndecipherable;
  }
  // Takes the error without looking at the outcome, so this and owner_error() are for calls
  // expected to fail.
  std::string session_error() { return require_session(root.app(), session).error(); }
  std::string owner_error() { return require_org_owner(root.app(), session).error(); }

  // With the defaults the account has neither metadata nor a company, which forces the guards to
  // look in the collections.
  OfflineUser account(json::value metadata = nullptr, std::optional<std::string> company = std::nullopt) {
    OfflineUser a;
    a.id = "u1";
    a.email = "a@x.io";
    a.companyId = company;
    a.metadata = std::move(metadata);
    return a;
  }

  vk::testing::TempRoot root;
  SessionState session;
};

TEST_F(Guards, NobodySignedIn) {
  EXPECT_EQ(session_error(), "Not signed in");
  EXPECT_EQ(owner_error(), "Not signed in");
  sign_in(account({}, "c1"));
  // The session is still stored, but its account is gone, and that counts as not signed in.
  ASSERT_TRUE(delete_offline_user(root.secrets(), "u1").ok());
  EXPECT_EQ(session_error(), "Not signed in");
}

TEST_F(Guards, CompanyComesFromTheAccountBeforeAnyCollection) {
  // The company is looked up in the account's companyId, then its metadata, then the users
  // collection. The first two sign-ins succeed despite the damage; the third has nothing of its
  // own and runs into it.
  corrupt("users");
  sign_in(account(json::object{{"companyId", "m1"}}, ""));  // empty company id counts as none
  auto ctx = require_session(root.app(), session);
  ASSERT_TRUE(ctx.ok()) << ctx.error();
  EXPECT_EQ(ctx->companyId, "m1");
  sign_in(account(nullptr, "c1"));
  EXPECT_EQ(require_session(root.app(), session)->companyId, "c1");
  sign_in(account());
  EXPECT_EQ(session_error().rfind("decrypt failed", 0), 0u) << session_error();  // the store's own text
}

TEST_F(Guards, CompanyFromTheUsersCollection) {
  sign_in(account());
  // The first document has an id of its own, so its clerkId is not considered. The next two match
  // but have no usable orgId, and the search goes on to the last, which has no id, matches by
  // clerkId and gives "o1" from its $oid form.
  put("users", R"([{"id":"other","clerkId":"u1","orgId":"bad"},
                   {"id":"u1"},
                   {"id":"u1","orgId":""},
                   {"clerkId":"u1","orgId":{"$oid":"o1"}}])");
  EXPECT_EQ(require_session(root.app(), session)->companyId, "o1");
  put("users", R"([{"id":"other","clerkId":"u1","orgId":"bad"}])");
  EXPECT_EQ(session_error(), "No company linked to this account");
  EXPECT_EQ(owner_error(), "No company linked to this account");
}

TEST_F(Guards, OwnerByMetadataOrByTheOrganisation) {
  // With unreadable organisations an owner mark in the metadata is enough. Without one the
  // question cannot be settled, and the read error is returned instead of a refusal.
  corrupt("orgs");
  sign_in(account(json::object{{"role", "owner"}}, "c1"));
  EXPECT_TRUE(require_org_owner(root.app(), session).ok());
  sign_in(account(json::object{{"companyOwnerId", "u1"}}, "c1"));
  EXPECT_TRUE(require_org_owner(root.app(), session).ok());
  sign_in(account(nullptr, "c1"));
  EXPECT_EQ(owner_error().rfind("decrypt failed", 0), 0u) << owner_error();  // the store's text passed on

  // The same unmarked account as before now owns c1, because the organisation record names u1.
  put("orgs", R"([{"_id":{"$oid":"c1"},"ownerId":"u1"},{"_id":"c2","ownerId":"u9"}])");
  EXPECT_TRUE(require_org_owner(root.app(), session).ok());
  sign_in(account(json::object{{"role", "user"}}, "c2"));
  EXPECT_EQ(owner_error(), "Only the organisation owner can perform this action");
  EXPECT_TRUE(require_session(root.app(), session).ok());
}

// The owner marks of an account's metadata make it the owner of its own
// company only: an account marked "owner" but linked to another owner's
// organisation (as a crafted archive could bring in) owns nothing there.
TEST_F(Guards, OwnerMarksCountOnlyForTheAccountsOwnCompany) {
  put("orgs", R"([{"_id":"c1","ownerId":"u9"},{"_id":"c3"}])");
  struct Case {
    json::value metadata;
    std::optional<std::string> company;
    const char* asked;
    bool owner;
  };
  // Records exist for c1, owned by u9, and for c3, without an owner. A recorded owner outweighs
  // the marks; otherwise they count if the company asked about is the account's own. In the third
  // case companyId c1 wins over c2 in the metadata; in the c3 case the metadata supplies the
  // missing company.
  const Case cases[] = {
      {json::object{{"role", "owner"}}, "c1", "c1", false},             // the record names another owner
      {json::object{{"companyOwnerId", "u1"}}, "c1", "c1", false},
      {json::object{{"role", "owner"}, {"companyId", "c2"}}, "c1", "c1", false},
      {json::object{{"role", "owner"}}, "c2", "c2", true},              // no record: the marks, own company
      {json::object{{"role", "owner"}}, "c2", "c1", false},             // asked of another company
      {json::object{{"role", "owner"}}, "c2", "c4", false},
      {json::object{{"role", "owner"}, {"companyId", "c3"}}, std::nullopt, "c3", true},  // a record without owner
      {json::object{{"role", "user"}}, "c3", "c3", false},
  };
  for (const auto& c : cases) {
    auto owner = is_org_owner(account(c.metadata, c.company), root.app(), c.asked);
    // Tests whether an answer was reached at all; the answer itself is the value compared below.
    ASSERT_TRUE(owner) << owner.error();
    EXPECT_EQ(*owner, c.owner) << json::to_text(c.metadata) << " of " << c.company.value_or("-") << " asked "
                               << c.asked;
  }
  sign_in(account(json::object{{"role", "owner"}}, "c1"));
  EXPECT_EQ(owner_error(), "Only the organisation owner can perform this action");
}

TEST(UserDocInOrg, LooksIntoTheMetadataObjects) {
  auto doc = [](const char* t) { return *json::parse(t); };
  EXPECT_TRUE(user_doc_in_org(doc(R"({"orgId":{"$oid":"o1"}})"), "o1"));
  // A differing orgId does not end the search: a match in companyId is enough.
  EXPECT_TRUE(user_doc_in_org(doc(R"({"orgId":"o2","companyId":"o1"})"), "o1"));
  EXPECT_TRUE(user_doc_in_org(doc(R"({"publicMetadata":{"companyId":"o1"}})"), "o1"));
  EXPECT_TRUE(user_doc_in_org(doc(R"({"public_metadata":{},"private_metadata":{"companyId":"o1"}})"), "o1"));
  // Inside the metadata objects the id must be plain text; the $oid form is unwrapped for orgId
  // but not here.
  EXPECT_FALSE(user_doc_in_org(doc(R"({"publicMetadata":{"companyId":{"$oid":"o1"}}})"), "o1"));
  EXPECT_FALSE(user_doc_in_org(doc(R"(["o1"])"), "o1"));
}

}  // namespace
}  // namespace vk::auth
