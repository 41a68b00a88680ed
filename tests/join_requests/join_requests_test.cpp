// Join requests end to end: asking, importing, listing, approval and
// rejection, and a declined member starting a company of their own.
#include <gtest/gtest.h>

#include "auth/identity_harness.hpp"

namespace vk::join_requests {
// Drives join requests through the registered commands and checks both the answers and the
// documents and accounts left behind. Set-up makes an owner with a company and a member whose
// sign-up leaves one waiting request, which the tests then import beside, list, approve, reject or
// bypass by founding another company. Commands act as whoever is signed in, so the order of
// sign-ins decides what each call may do. Helpers mark a rejected command apart from an ordinary
// answer that reports failure.
void register_commands(bridge::Registry&);
}
namespace vk::orgs {
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class JoinRequests : public ::testing::Test {
 protected:
  // The owner comes first because the member's sign-up needs the company id. The member signs up
  // last and stays signed in, which tests that call a command without signing in rely on. The
  // request left by that sign-up is the only one stored, so it is read at index 0.
  void SetUp() override {
    owner = h.sign_up_owner("o@x.io", "Acme");
    company = text_at(owner, "user.companyId");
    member = h.sign_up_member("m@x.io", company, R"(,"firstName":"Meg")");
    request_id = text_at(h.docs("join_requests")[0], "_id");
  }
  // Sends a made-up email and name on purpose, so a test can tell whether the stored identity came
  // from the account or from the arguments.
  std::string create(const std::string& org) {
    return h.reply_text("join_requests_create_cmd",
                        R"({"input":{"orgId":")" + org + R"(","userEmail":"fake@x.io","userName":"Fake"}})");
  }
  // A refusal can take two forms: the command is rejected, or it answers with success false. The
  // prefix keeps them apart, so a test pins which of the two it gets.
  std::string approve(const std::string& id, const char* cmd = "join_requests_approve_cmd") {
    auto a = h.answer(cmd, R"({"requestId":")" + id + "\"}");
    return (a.rejected ? "rejected: " : "") + a.text;
  }
  // The command's answer, a rejection marked as such.
  std::string answer(const char* cmd, const std::string& body) {
    auto a = h.answer(cmd, body);
    return (a.rejected ? "rejected: " : "") + a.text;
  }
  // Hands back a copy, or JSON null when no organisation has the id. Comparing copies taken before
  // and after a call shows whether the stored record changed.
  json::value org_doc(const std::string& id) {
    for (auto& o : h.docs("orgs"))
      if (text_at(o, "_id") == id) return o;
    return nullptr;
  }
  IdentityHarness h{{join_requests::register_commands, orgs::register_commands}};
  json::value owner, member;
  std::string company, request_id;
};

TEST_F(JoinRequests, CreateChecksCompanyPendingAndMembership) {
  EXPECT_EQ(create("nope"), R"({"success":false,"error":"Company not found"})");
  // The sign-up request (companyId, not orgId) counts as pending.
  EXPECT_EQ(create(company), R"({"success":false,"error":"You already have a pending request for this company"})");
  auto reqs = h.docs("join_requests");
  // The pending check compares the status exactly: with "Pending" in capitals the old request no
  // longer blocks, so the next create for the same company succeeds.
  reqs[0].as_object()["status"] = "Pending";
  h.put_docs("join_requests", reqs);
  auto r = *json::parse(create(company));
  auto q = at(r, "data");
  EXPECT_EQ(text_at(q, "userEmail"), "m@x.io");  // from the account, not the page
  EXPECT_EQ(text_at(q, "userName"), "Meg");
  EXPECT_EQ(text_at(q, "orgId"), company);
  EXPECT_EQ(text_at(q, "status"), "pending");
  // An ISO time with milliseconds and Z, such as 1970-01-01T00:00:00.000Z, is 24 characters long.
  EXPECT_EQ(text_at(q, "requestedAt").size(), 24u);
  // Pins the reply's shape: a member added or dropped fails here, even if it is not one of the
  // five read above.
  EXPECT_EQ(q.as_object().size(), 7u);

  h.sign_in("o@x.io");
  EXPECT_EQ(create(company), R"({"success":false,"error":"You are already a member of this company"})");
  EXPECT_EQ(h.rejection("join_requests_create_cmd", R"({"input":{"orgId":"a","userEmail":"b"}})"),
            "invalid args `input` for command `join_requests_create_cmd`: missing field `userName`");
  h.reply_text("auth_logout");
  // Signed out, the rights are refused before the arguments are read.
  for (const char* input : {R"({"orgId":"a","userEmail":"b","userName":"c"})", R"({"orgId":"a","userEmail":"b"})"})
    EXPECT_EQ(h.rejection("join_requests_create_cmd", std::string(R"({"input":)") + input + "}"), "Not signed in");
}

TEST_F(JoinRequests, CreateFindsAnOrganisationStoredWithOid) {
  // The id is stored as an object holding $oid, yet the plain text "abc" must find it and come
  // back as plain text.
  h.put_docs("orgs", json::parse(R"([{"_id":{"$oid":"abc"},"name":"Old"}])")->get_array());
  EXPECT_EQ(text_at(*json::parse(create("abc")), "data.orgId"), "abc");
}

TEST_F(JoinRequests, ImportStoresNewRequestsOfTheOwnersCompany) {
  // The member from set-up is still signed in here and has no company yet, so even an empty import
  // is refused.
  EXPECT_EQ(h.rejection("join_requests_import_offline_cmd", R"({"requests":[]})"), "No company linked to this account");
  h.sign_in("o@x.io");
  auto before = h.docs("join_requests");
  EXPECT_EQ(h.reply_text("join_requests_import_offline_cmd", R"({"requests":[]})"),
            R"({"success":true,"data":{"imported":0}})");
  std::string c = company;
  // Six entries go in and two are stored. The second entry is an array giving its fields by
  // position, and it does not make the call fail. Neither the entry for another company nor the
  // one for the owner, who already belongs to this company, is among those stored.
  std::string body = R"({"requests":[
      {"companyId":")" + c + R"(","userId":"u1","userEmail":"a","userName":"A","status":"pending","requestedAt":1},
      [")" + c + R"(","u1","a","A","pending",5],
      {"companyId":")" + c + R"(","userId":"u1","userEmail":"a","userName":"A","status":"APPROVED","requestedAt":0},
      {"companyId":")" + c + R"(","userId":"u1","userEmail":"a","userName":"A","status":"rejected","requestedAt":-4},
      {"companyId":"other","userId":"u2","userEmail":"b","userName":"B","status":"pending","requestedAt":1},
      {"companyId":")" + c + R"(","userId":")" + text_at(owner, "user.id") + R"(","userEmail":"o","userName":"O","status":"pending","requestedAt":1}]})";
  EXPECT_EQ(h.reply_text("join_requests_import_offline_cmd", body), R"({"success":true,"data":{"imported":2}})");
  auto reqs = h.docs("join_requests");
  // Stops the test if the count is wrong, since the lines below index the two new requests, which
  // follow the one from set-up.
  ASSERT_EQ(reqs.size(), before.size() + 2);
  EXPECT_EQ(text_at(reqs[1], "requestedAt"), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(text_at(reqs[1], "orgId"), company);
  EXPECT_EQ(text_at(reqs[2], "status"), "rejected");
  // This entry was sent with time -4. A negative time is not turned into the start of 1970, unlike
  // the stored request before it.
  EXPECT_NE(text_at(reqs[2], "requestedAt"), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(h.rejection("join_requests_import_offline_cmd", R"({"requests":{}})"),
            "invalid args `requests` for command `join_requests_import_offline_cmd`: invalid type: map, expected a sequence");
}

TEST_F(JoinRequests, ListIsNewestTimeTextFirstForAnyMember) {
  h.sign_in("o@x.io");
  auto reqs = h.docs("join_requests");  // the sign-up request: requestedAt is a number
  // By time, b (2 May, 08:00) comes before a (1 May, 23:00). The sign-up request has a number and
  // c a bare date; were that date read as midnight of 2 May, c would land between b and a. d
  // belongs to another company and is left out.
  reqs.push_back(json::object{{"_id", "a"}, {"orgId", company}, {"requestedAt", "2024-05-01T23:00:00.000Z"}});
  reqs.push_back(json::object{{"_id", "b"}, {"orgId", company}, {"requestedAt", "2024-05-02T08:00:00.000Z"}});
  reqs.push_back(json::object{{"_id", "c"}, {"orgId", company}, {"requestedAt", "2024-05-02"}});
  reqs.push_back(json::object{{"_id", "d"}, {"orgId", "other"}, {"requestedAt", "2025-01-01T00:00:00.000Z"}});
  h.put_docs("join_requests", reqs);
  auto list = at(h.reply("join_requests_get_for_current_org_cmd"), "data").as_array();
  std::string order;
  // The sign-up request's id is generated, so it is written as "s" to make the order a fixed text.
  for (auto& r : list) order += text_at(r, "_id") == request_id ? "s" : text_at(r, "_id");
  EXPECT_EQ(order, "basc");  // unreadable times count as 0 and keep their stored order
  h.sign_in("m@x.io");
  EXPECT_EQ(h.rejection("join_requests_get_for_current_org_cmd"), "No company linked to this account");
}

TEST_F(JoinRequests, ApprovalLinksTheMemberOnce) {
  h.sign_in("o@x.io");
  EXPECT_EQ(approve(request_id), R"({"success":true,"data":null})");
  // A second approval is answered with a failure, not rejected, and the request stays approved as
  // the first call left it.
  EXPECT_EQ(approve(request_id), R"({"success":false,"error":"Request is not pending"})");
  auto q = h.docs("join_requests")[0];
  EXPECT_EQ(text_at(q, "status"), "approved");
  EXPECT_EQ(text_at(q, "reviewedBy"), text_at(owner, "user.id"));

  auto m = h.sign_in("m@x.io");
  EXPECT_EQ(text_at(m, "user.companyId"), company);
  // Compared as whole text, so an extra or missing metadata member fails too. to_text writes
  // member names in sorted order, which is why companyId follows allowedModules.
  EXPECT_EQ(json::to_text(at(m, "user.metadata")),
            R"({"allowedModules":["dashboard"],"companyId":")" + company +
                R"(","companyName":"Acme","onCompleteSetup":true,"role":"user"})");
  EXPECT_EQ(text_at(m, "sessionUser.publicMetadata.role"), "user");
  json::value entry;
  // The link is kept in the account and also in the users documents, so the same member is looked
  // up there by id and checked separately.
  for (auto& u : h.docs("users"))
    if (text_at(u, "id") == text_at(member, "user.id")) entry = u;
  EXPECT_EQ(text_at(entry, "orgId"), company);
  EXPECT_EQ(text_at(entry, "role"), "user");
  EXPECT_EQ(text_at(entry, "publicMetadata.companyId"), company);
  // Dated when the person signed up or was approved, and so counted as a new hire.
  EXPECT_EQ(text_at(entry, "createdAt").size(), 24u);
}

TEST_F(JoinRequests, ApprovalRefusals) {
  h.sign_in("o@x.io");
  EXPECT_EQ(approve("nope"), "rejected: Request not found");
  // An id that agrees in its first 23 characters must still not match, so the whole id has to be
  // compared.
  EXPECT_EQ(approve(request_id.substr(0, 23) + "X"), "rejected: Request not found");
  auto reqs = h.docs("join_requests");
  // Each added request is pending, so its status cannot be the reason for refusal: "other" belongs
  // to company c2, "num" has a number as userId, and "own" asks on behalf of the owner. The first
  // two are rejected, the third is answered with a failure.
  reqs.push_back(json::object{{"_id", "other"}, {"orgId", "c2"}, {"status", "pending"}, {"userId", "u"}});
  reqs.push_back(json::object{{"_id", "num"}, {"orgId", company}, {"status", "pending"}, {"userId", 5}});
  reqs.push_back(json::object{{"_id", "own"}, {"orgId", company}, {"status", "pending"}, {"userId", text_at(owner, "user.id")}});
  h.put_docs("join_requests", reqs);
  EXPECT_EQ(approve("other"), "rejected: Unauthorized");
  EXPECT_EQ(approve("num"), "rejected: Invalid join request");
  EXPECT_EQ(approve("own"), R"({"success":false,"error":"User already owns a company"})");
  // The request itself is valid and pending; it is the caller, having no company, who is refused.
  h.sign_in("m@x.io");
  EXPECT_EQ(approve(request_id), "rejected: No company linked to this account");
}

TEST_F(JoinRequests, ApprovalRefusesAMemberOfAnotherCompany) {
  // The member's account is linked to another company meanwhile.
  h.sign_in("o@x.io");
  // Edits the stored accounts directly while the owner stays signed in. The approval has to look
  // at the stored account at the time of the call to notice the new link.
  auto accounts = h.secret_text("offline-users.json");
  auto list = json::parse(accounts)->as_array();
  for (auto& a : list)
    if (text_at(a, "email") == "m@x.io") a.as_object()["companyId"] = "elsewhere";
  h.write_secret("offline-users.json", json::to_pretty(list));
  EXPECT_EQ(approve(request_id), R"({"success":false,"error":"User already belongs to another company"})");
  // The membership check must come before the status is written, or a refused approval would use
  // up the request.
  EXPECT_EQ(text_at(h.docs("join_requests")[0], "status"), "pending");
}

TEST_F(JoinRequests, FailedLinkLeavesTheRequestPending) {
  h.sign_in("o@x.io");
  h.corrupt("users");
  // Only the start of the message is compared: rfind from position 0 gives 0 just when the text
  // begins with it.
  EXPECT_EQ(approve(request_id).rfind("rejected: decrypt failed", 0), 0u);
  EXPECT_EQ(text_at(h.docs("join_requests")[0], "status"), "pending");
  h.uncorrupt("users");
  // The same approval succeeds once the documents can be read again. Had the failed call already
  // marked the request approved, this one would be answered "Request is not pending".
  EXPECT_EQ(approve(request_id), R"({"success":true,"data":null})");
}

TEST_F(JoinRequests, RejectionOnlyOfPendingRequests) {
  h.sign_in("o@x.io");
  EXPECT_EQ(h.reply_text("join_requests_reject_cmd", R"({"requestId":")" + request_id + "\"}"),
            R"({"success":true,"data":null})");
  EXPECT_EQ(text_at(h.docs("join_requests")[0], "status"), "rejected");
  EXPECT_EQ(h.reply_text("join_requests_reject_cmd", R"({"requestId":")" + request_id + "\"}"),
            R"({"success":false,"error":"Request is not pending"})");
  // A rejection is final for this request; the member gets another chance only by creating a new
  // one, as below.
  EXPECT_EQ(approve(request_id), R"({"success":false,"error":"Request is not pending"})");
  auto m = h.sign_in("m@x.io");
  EXPECT_EQ(text_at(m, "sessionUser.publicMetadata.role"), "pending");
  // The asker is told of the decision, and of asking again.
  EXPECT_EQ(text_at(m, "sessionUser.publicMetadata.joinRequestStatus"), "rejected");
  // The rejected request does not count as pending, so asking again is allowed. userEmail and
  // userName may be empty but must be present.
  EXPECT_EQ(at(h.reply("join_requests_create_cmd", R"({"input":{"orgId":")" + company + R"(","userEmail":"","userName":""}})"), "success"),
            true);
  EXPECT_EQ(text_at(h.sign_in("m@x.io"), "sessionUser.publicMetadata.joinRequestStatus"), "pending");
}

// A declined (or still waiting) member creating a company of their own: the
// account becomes the new company's owner, and nobody's existing company
// changes hands.
TEST_F(JoinRequests, OwnCompanyADeclinedMemberBecomesOwnerOfTheNewCompany) {
  h.sign_in("o@x.io");
  h.reply("join_requests_reject_cmd", R"({"requestId":")" + request_id + "\"}");
  h.sign_in("m@x.io");
  // The blanks around the name matter: the account's companyName is expected trimmed, while the
  // organisation record keeps the name as sent.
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
  // The earlier rejection must no longer show once the member owns a company, even though that
  // request was never approved.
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
TEST_F(JoinRequests, OwnCompanyNoExistingCompanyChangesHands) {
  h.sign_in("m@x.io");
  // The whole record is kept as text, so a change to any of its members would show, not just a new
  // ownerId.
  const std::string before = json::to_text(org_doc(company));
  // Tries to take over the existing company by sending its _id and the member's own id as ownerId.
  // The call must still produce a new organisation with an id of its own.
  auto created = h.reply("org_create_cmd", R"({"data":{"name":"Acme","_id":")" + company + R"(","ownerId":")" +
                                               text_at(member, "user.id") + "\"}}");
  const std::string mine = text_at(created, "data._id");
  EXPECT_NE(mine, company);
  EXPECT_EQ(json::to_text(org_doc(company)), before);
  EXPECT_EQ(answer("org_get_cmd", R"({"orgId":")" + company + "\"}"),
            R"({"success":false,"error":"Organization not found"})");

  h.sign_in("o@x.io");
  // The request is still pending, but the member now owns a company, so the approval fails on the
  // account and not on the request's status.
  EXPECT_EQ(answer("join_requests_approve_cmd", R"({"requestId":")" + request_id + "\"}"),
            R"({"success":false,"error":"User already owns a company"})");
  EXPECT_EQ(text_at(h.reply("auth_get_current_user"), "user.companyId"), company);
}

// Accounts that already have a company keep it, as the organisation's own
// record is all that the call adds for them.
// An owner who creates another organisation keeps their company; an
// approved member is refused, and stays the company's member in the
// account and in the owner's list alike.
TEST_F(JoinRequests, OwnCompanyAnAccountWithACompanyKeepsIt) {
  h.sign_in("o@x.io");
  h.reply("join_requests_approve_cmd", R"({"requestId":")" + request_id + "\"}");
  // The order matters: the approved member goes last and is still signed in for the check after
  // the loop.
  for (const char* who : {"o@x.io", "m@x.io"}) {
    h.sign_in(who);
    // Taken after signing in, so only the create call lies between this copy and the comparison
    // below.
    const std::string accounts = h.secret_text("offline-users.json");
    const std::string users = json::to_text(json::value(h.docs("users")));
    auto created = h.reply("org_create_cmd", R"({"data":{"name":"Side line"}})");
    // Inside the loop this hides the fixture's member of the same name.
    const bool member = std::string(who) == "m@x.io";
    EXPECT_EQ(at(created, "success"), !member) << who;
    if (member) {
      // The member is refused outright, whereas the owner's call succeeds and adds an organisation
      // without touching the accounts.
      EXPECT_EQ(text_at(created, "error"), "Leave your company before creating another");
      EXPECT_EQ(json::to_text(json::value(h.docs("users"))), users);
    }
    EXPECT_EQ(h.secret_text("offline-users.json"), accounts) << who;
    EXPECT_EQ(text_at(h.reply("auth_get_current_user"), "user.companyId"), company) << who;
  }
  // The approved member is still no owner of the company they joined.
  EXPECT_EQ(answer("join_requests_reject_cmd", R"({"requestId":"none"})"),
            "rejected: Only the organisation owner can perform this action");
}

TEST_F(JoinRequests, OwnCompanyAnUnreadableMirrorFailsBeforeAnythingIsWritten) {
  h.sign_in("m@x.io");
  // Kept before the users documents are made unreadable, to show that no organisation is left
  // behind. The call has to read users before it stores the organisation; in the other order a
  // failure would leave a company whose owner's account is not linked to it.
  const std::string orgs = json::to_text(json::value(h.docs("orgs")));
  h.corrupt("users");
  EXPECT_EQ(answer("org_create_cmd", R"({"data":{"name":"Meg's"}})").rfind("rejected: decrypt failed", 0), 0u);
  h.uncorrupt("users");
  EXPECT_EQ(json::to_text(json::value(h.docs("orgs"))), orgs);
}

}  // namespace
}  // namespace vk::testing
