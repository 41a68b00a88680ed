// user_requests_* commands end to end.
#include <gtest/gtest.h>

#include "auth/identity_harness.hpp"
#include "user_requests/sort.hpp"

namespace vk::user_requests {
// Runs the user request commands through an IdentityHarness with a signed-in owner and checks
// replies against the stored user_requests documents. Single-request tests create through the
// command and then patch or delete by the returned _id. Listing and isolation tests plant whole
// documents with put_docs, because the create command sets keys such as orgId and createdAt
// itself. The rules under test are that callers cannot set the guarded keys, that other
// organisations' requests stay out of reach, and that lists come newest first with a limit.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class UserRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = h.sign_up_owner("o@x.io", "Acme");
    company = text_at(owner, "user.companyId");
  }
  // Returns the whole reply, so callers take the new document from its data key.
  json::value create(const std::string& data) {
    return h.reply("user_requests_create_user_request_cmd", R"({"data":)" + data + "}");
  }
  std::string cmd(const std::string& name, const std::string& body) { return h.reply_text(name, body); }
  IdentityHarness h{{user_requests::register_commands}};
  json::value owner;
  std::string company;
};

TEST_F(UserRequests, CreateSetsTheGuardedKeys) {
  // Valid JSON that is not an object gets a success false reply, whichever kind it is.
  for (const char* bad : {"[1]", "\"x\"", "null"})
    EXPECT_EQ(cmd("user_requests_create_user_request_cmd", std::string(R"({"data":)") + bad + "}"),
              R"({"success":false,"error":"Invalid user request payload"})");
  auto r = at(create(R"({"_id":"x","requestId":"r","orgId":"o","companyId":"c","createdAt":"old","issue":"VPN"})"), "data");
  // The sent _id was the single letter x, so a length of 24 shows that a generated one replaced
  // it.
  EXPECT_EQ(text_at(r, "_id").size(), 24u);
  EXPECT_EQ(at(r, "requestId"), nullptr);
  EXPECT_EQ(at(r, "companyId"), nullptr);
  // The organisation comes from the session, and the sent o is overwritten.
  EXPECT_EQ(text_at(r, "orgId"), company);
  EXPECT_NE(text_at(r, "createdAt"), "old");
  EXPECT_EQ(text_at(r, "issue"), "VPN");
  h.reply_text("auth_logout");
  EXPECT_EQ(h.rejection("user_requests_create_user_request_cmd", R"({"data":{}})"), "Not signed in");
}

TEST_F(UserRequests, OtherOrganisationsRequestsAreAbsent) {
  h.put_docs("user_requests", json::parse(R"([{"_id":"theirs","orgId":"other","status":"open"}])")->get_array());
  // Reading another organisation's request succeeds with null, while update and delete report it
  // as not found. Neither answer reveals that the document exists.
  EXPECT_EQ(cmd("user_requests_get_user_request_cmd", R"({"requestId":"theirs"})"), R"({"success":true,"data":null})");
  EXPECT_EQ(cmd("user_requests_update_user_request_cmd", R"({"requestId":"theirs","data":{"a":1}})"),
            R"({"success":false,"error":"User request not found"})");
  EXPECT_EQ(cmd("user_requests_delete_user_request_cmd", R"({"requestId":"theirs"})"),
            R"({"success":false,"error":"User request not found"})");
  EXPECT_EQ(cmd("user_requests_get_user_requests_by_org_cmd", R"({"orgId":"other"})"), R"({"success":true,"data":[]})");
  // The planted document is still there, so the refused delete removed nothing.
  EXPECT_EQ(h.docs("user_requests").size(), 1u);
}

TEST_F(UserRequests, UpdateStampsCompletionAndKeepsGuardedKeys) {
  std::string id = text_at(at(create(R"({"status":"open"})"), "data"), "_id");
  // Sends one patch and returns the updated document. The calls below build on each other, since
  // they all patch the same request.
  auto up = [&](const std::string& patch) {
    return at(h.reply("user_requests_update_user_request_cmd", R"({"requestId":")" + id + R"(","data":)" + patch + "}"),
              "data");
  };
  EXPECT_EQ(cmd("user_requests_update_user_request_cmd", R"({"requestId":")" + id + R"(","data":[1]})"),
            R"({"success":false,"error":"Invalid user request patch"})");
  // The capital C shows that the completion check ignores case. The other four keys in this patch
  // are guarded and keep their stored state.
  auto d = up(R"({"status":"Completed","orgId":"x","companyId":"x","_id":"y","createdAt":"z"})");
  EXPECT_FALSE(text_at(d, "completedAt").empty());
  EXPECT_EQ(text_at(d, "orgId"), company);
  EXPECT_EQ(at(d, "companyId"), nullptr);
  EXPECT_EQ(text_at(d, "_id"), id);
  // A completedAt sent in the patch wins over the automatic time stamp.
  EXPECT_EQ(text_at(up(R"({"status":"completed","completedAt":"mine"})"), "completedAt"), "mine");
  // Moving away from completed does not clear the time, and the padded status in the next call
  // does not restamp it.
  EXPECT_EQ(text_at(up(R"({"status":"done"})"), "completedAt"), "mine");
  EXPECT_EQ(text_at(up(R"({"status":"completed "})"), "completedAt"), "mine");
  EXPECT_EQ(cmd("user_requests_delete_user_request_cmd", R"({"requestId":")" + id + "\"}"), R"({"success":true,"data":true})");
}

TEST_F(UserRequests, ListsAreNewestFirst) {
  // ORG is a placeholder for the real company id, which is known only at run time. Documents b and
  // e have no createdAt, b names its organisation by companyId and its user by an $oid object, and
  // d belongs elsewhere.
  h.put_docs("user_requests", json::parse(R"([
      {"_id":"a","orgId":"ORG","createdAt":"2024-05-01T23:59:59.000Z","status":"pending","userId":"u1"},
      {"_id":"b","companyId":"ORG","status":"Pending","userId":{"$oid":"u1"}},
      {"_id":"c","orgId":"ORG","createdAt":"2024-05-02T00:00:00.000Z","status":"pending","userId":"u2"},
      {"_id":"d","orgId":"other","createdAt":"2030-01-01T00:00:00.000Z","status":"pending","userId":"u1"},
      {"_id":"e","orgId":"ORG","status":"pending"}])")->get_array());
  auto docs = h.docs("user_requests");
  for (auto& d : docs)
    for (const char* k : {"orgId", "companyId"})
      if (text_at(d, k) == "ORG") d.as_object()[k] = company;
  h.put_docs("user_requests", docs);
  auto ids = [&](const std::string& name, const std::string& body) {
    json::value data = at(h.reply(name, body), "data");
    std::string out;
    // Joining the ids in reply order lets one string check both which requests are listed and
    // their order.
    for (auto& d : data.as_array()) out += text_at(d, "_id");
    return out;
  };
  std::string org = R"("orgId":")" + company + "\"";
  // c is from 2 May and a from 1 May, so c leads. b and e have no date and follow in stored order,
  // and d is left out.
  EXPECT_EQ(ids("user_requests_get_user_requests_by_org_cmd", "{" + org + "}"), "cabe");
  // b matches through its $oid form. d has the same user and the latest date, but its organisation
  // keeps it out.
  EXPECT_EQ(ids("user_requests_get_user_requests_by_user_cmd", R"({"userId":"u1"})"), "ab");
  // The status filter is case-sensitive, unlike the completion check: b holds Pending and is
  // missing here.
  EXPECT_EQ(ids("user_requests_get_user_requests_by_status_cmd", "{" + org + R"(,"status":"pending"})"), "cae");
  EXPECT_EQ(ids("user_requests_get_user_requests_for_current_org_cmd", "{}"), "cabe");
  // The limit applies after sorting. Cutting the stored order first would have kept a and b.
  EXPECT_EQ(ids("user_requests_get_user_requests_for_current_org_cmd", R"({"limit":2})"), "ca");
  EXPECT_EQ(ids("user_requests_get_user_requests_for_current_org_cmd", R"({"limit":0})"), "");
  // A null limit acts like an absent one, whereas 0 asks for an empty list and a negative number
  // is rejected.
  EXPECT_EQ(ids("user_requests_get_user_requests_for_current_org_cmd", R"({"limit":null})"), "cabe");
  EXPECT_TRUE(h.answer("user_requests_get_user_requests_for_current_org_cmd", R"({"limit":-1})").rejected);
  h.corrupt("user_requests");
  // An unreadable collection lists as empty instead of failing the command.
  EXPECT_EQ(ids("user_requests_get_user_requests_for_current_org_cmd", "{}"), "");
}

TEST_F(UserRequests, DefaultLimitIs300) {
  json::array many;
  // Five more than the default limit, so a list without a cap would show up as 305.
  for (int i = 0; i < 305; ++i) many.push_back(json::object{{"_id", std::to_string(i)}, {"orgId", company}});
  h.put_docs("user_requests", many);
  auto v = h.reply("user_requests_get_user_requests_for_current_org_cmd");
  EXPECT_EQ(at(v, "data").as_array().size(), 300u);
}

}  // namespace
}  // namespace vk::testing
