// A declined (or still waiting) member creating a company of their own: the
// account becomes the new company's owner, and nobody's existing company
// changes hands.
#include <gtest/gtest.h>

#include "auth/identity_harness.hpp"

namespace vk::join_requests {
void register_commands(bridge::Registry&);
}
namespace vk::orgs {
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class OwnCompany : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = h.sign_up_owner("o@x.io", "Acme");
    company = text_at(owner, "user.companyId");
    member = h.sign_up_member("m@x.io", company, R"(,"firstName":"Meg")");
    request_id = text_at(h.docs("join_requests")[0], "_id");
  }
  std::string answer(const char* cmd, const std::string& body) {
    auto a = h.answer(cmd, body);
    return (a.rejected ? "rejected: " : "") + a.text;
  }
  json::value org_doc(const std::string& id) {
    for (auto& o : h.docs("orgs"))
      if (text_at(o, "_id") == id) return o;
    return nullptr;
  }
  IdentityHarness h{{join_requests::register_commands, orgs::register_commands}};
  json::value owner, member;
  std::string company, request_id;
};

TEST_F(OwnCompany, ADeclinedMemberBecomesOwnerOfTheNewCompany) {
  h.sign_in("o@x.io");
  h.reply("join_requests_reject_cmd", R"({"requestId":")" + request_id + "\"}");
  h.sign_in("m@x.io");
  auto created = h.reply("org_create_cmd", R"({"data":{"name":" Meg's Shop "}})");
  ASSERT_EQ(at(created, "success"), true);
  const std::string mine = text_at(created, "data._id");
  const std::string id = text_at(member, "user.id");

  // At once, in this session: the current user, the owner guard, the panel.
  auto current = h.reply("auth_get_current_user");
  EXPECT_EQ(text_at(current, "user.companyId"), mine);
  EXPECT_EQ(json::to_text(at(current, "user.metadata")),
            R"({"companyId":")" + mine + R"(","companyName":"Meg's Shop","companyOwnerId":")" + id +
                R"(","onCompleteSetup":true,"role":"owner"})");
  EXPECT_EQ(text_at(h.reply("org_get_cmd", R"({"orgId":")" + mine + "\"}"), "data.name"), " Meg's Shop ");
  // The owner guard passes (a decision on an unknown request gets that far).
  EXPECT_EQ(answer("join_requests_reject_cmd", R"({"requestId":"none"})"), "rejected: Request not found");

  // And after signing in again: the mirror refresh keeps the link.
  h.reply_text("auth_logout");
  auto again = h.sign_in("m@x.io");
  EXPECT_EQ(text_at(again, "sessionUser.publicMetadata.role"), "owner");
  EXPECT_EQ(text_at(again, "sessionUser.publicMetadata.companyId"), mine);
  EXPECT_EQ(at(again, "sessionUser.publicMetadata.joinRequestStatus"), nullptr);
  for (auto& u : h.docs("users"))
    if (text_at(u, "id") == id) {
      EXPECT_EQ(text_at(u, "orgId"), mine);
      EXPECT_EQ(text_at(u, "role"), "owner");
    }
  EXPECT_EQ(text_at(org_doc(company), "ownerId"), text_at(owner, "user.id"));
}

// A member still waiting who starts a company of their own can no longer be
// taken in by the company they asked, nor can the call name a company to own.
TEST_F(OwnCompany, NoExistingCompanyChangesHands) {
  h.sign_in("m@x.io");
  const std::string before = json::to_text(org_doc(company));
  auto created = h.reply("org_create_cmd", R"({"data":{"name":"Acme","_id":")" + company + R"(","ownerId":")" +
                                               text_at(member, "user.id") + "\"}}");
  const std::string mine = text_at(created, "data._id");
  EXPECT_NE(mine, company);
  EXPECT_EQ(json::to_text(org_doc(company)), before);
  EXPECT_EQ(answer("org_get_cmd", R"({"orgId":")" + company + "\"}"),
            R"({"success":false,"error":"Organization not found"})");

  h.sign_in("o@x.io");
  EXPECT_EQ(answer("join_requests_approve_cmd", R"({"requestId":")" + request_id + "\"}"),
            R"({"success":false,"error":"User already owns a company"})");
  EXPECT_EQ(text_at(h.reply("auth_get_current_user"), "user.companyId"), company);
}

// Accounts that already have a company keep it, as the organisation's own
// record is all that the call adds for them.
TEST_F(OwnCompany, AnAccountWithACompanyKeepsIt) {
  h.sign_in("o@x.io");
  h.reply("join_requests_approve_cmd", R"({"requestId":")" + request_id + "\"}");
  for (const char* who : {"o@x.io", "m@x.io"}) {
    h.sign_in(who);
    const std::string accounts = h.secret_text("offline-users.json");
    auto created = h.reply("org_create_cmd", R"({"data":{"name":"Side line"}})");
    EXPECT_EQ(at(created, "success"), true) << who;
    EXPECT_EQ(h.secret_text("offline-users.json"), accounts) << who;
    EXPECT_EQ(text_at(h.reply("auth_get_current_user"), "user.companyId"), company) << who;
  }
  // The approved member is still no owner of the company they joined.
  EXPECT_EQ(answer("join_requests_reject_cmd", R"({"requestId":"none"})"),
            "rejected: Only the organisation owner can perform this action");
}

TEST_F(OwnCompany, AnUnreadableMirrorFailsBeforeAnythingIsWritten) {
  h.sign_in("m@x.io");
  const std::string orgs = json::to_text(json::value(h.docs("orgs")));
  h.corrupt("users");
  EXPECT_EQ(answer("org_create_cmd", R"({"data":{"name":"Meg's"}})").rfind("rejected: decrypt failed", 0), 0u);
  h.uncorrupt("users");
  EXPECT_EQ(json::to_text(json::value(h.docs("orgs"))), orgs);
}

}  // namespace
}  // namespace vk::testing
