// Leave requests and the HR member list.
#include <gtest/gtest.h>

#include "accounting/ledger_harness.hpp"
#include "payroll/members.hpp"

namespace vk::payroll {
// Follows leave requests from filing through decision to deletion, and checks how the HR member
// list is built. The outcome depends on who is signed in, so the tests switch between the owner
// and a linked clerk and keep both ids for comparison. Requests are created under one session and
// decided under another, after which the stored audit trail is read to see which steps left an
// entry. The member conversion is tested apart, on plain documents without a session.
void register_commands(bridge::Registry&);

namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

class PeopleTest : public testing::LedgerTest {
 protected:
  // Only the payroll commands are registered; these tests call no accounting command.
  PeopleTest() : LedgerTest({register_commands}) {}
};

TEST_F(PeopleTest, ALeaveRequestThroughItsStatuses) {
  // A clerk files the request; the owner decides it.
  l.sign_in_linked_member({.email = "clerk@books.test", .password = "clerk password", .firstName = "Cal"}, org);
  const std::string clerk = l.user_id();
  // The payload tries to set the id, the organisation and the filer itself. The checks below show
  // that these come from the server and the session instead, and that companyId is dropped.
  json::value req = l.ok("payroll_create_leave_request_cmd",
                         R"({"data":{"employeeId":"e1","leaveType":"Annual","status":"Pending","days":3,)"
                         R"("_id":"mine","orgId":"other","companyId":"other","createdAt":"x","filedBy":"owner"}})");
  std::string id = str(req, "_id");
  EXPECT_NE(id, "mine");
  EXPECT_EQ(str(req, "orgId"), org);
  EXPECT_EQ(str(req, "filedBy"), clerk);
  EXPECT_FALSE(req.as_object().contains("companyId"));
  EXPECT_EQ(str(req, "requestId").size(), 24u);
  // Both times are the same text, so a new request counts as submitted when it is created.
  EXPECT_EQ(str(req, "submittedDate"), str(req, "createdAt"));
  l.sign_in("owner@books.test");
  const std::string owner = l.user_id();
  // Left open on purpose: each use appends the status and the closing quote and brace. The status
  // must match in case, so "pending" finds nothing.
  const std::string by_status = R"({"orgId":")" + org + R"(","status":")";
  EXPECT_EQ(l.list("payroll_get_leave_requests_by_status_cmd", by_status + "Pending\"}").size(), 1u);
  EXPECT_EQ(l.list("payroll_get_leave_requests_by_status_cmd", by_status + "pending\"}").size(), 0u);
  // An update cannot move the request to another organisation, change its id or name someone else
  // as the decider; decidedBy is the signed-in owner.
  json::value approved = l.ok("payroll_update_leave_request_cmd",
                              R"({"requestId":")" + id + R"(","data":{"status":"Approved","orgId":"x","_id":"y","decidedBy":"z"}})");
  EXPECT_EQ(str(approved, "status"), "Approved");
  EXPECT_EQ(str(approved, "orgId"), org);
  EXPECT_EQ(str(approved, "_id"), id);
  EXPECT_EQ(str(approved, "filedBy") + " " + str(approved, "decidedBy"), clerk + " " + owner);
  EXPECT_EQ(str(approved, "decidedAt"), str(approved, "updatedAt"));
  EXPECT_EQ(l.list("payroll_get_leave_requests_by_status_cmd", by_status + "Approved\"}").size(), 1u);
  EXPECT_EQ(l.list("payroll_get_leave_requests_by_employee_cmd", R"({"employeeId":"e1"})").size(), 1u);
  EXPECT_EQ(l.fail("payroll_get_leave_requests_by_org_cmd", R"({"orgId":"other"})"), "Forbidden");
  EXPECT_EQ(l.fail("payroll_create_leave_request_cmd", R"({"data":[]})"), "Invalid leave request payload");

  // Signing up also switches the session, so from here the request belongs to someone else's
  // organisation.
  l.sign_up("second@books.test", "Second Ltd");
  // The payload is an array, yet the answer is that the request was not found: the lookup comes
  // before the payload is judged.
  EXPECT_EQ(l.fail("payroll_update_leave_request_cmd", R"({"requestId":")" + id + R"(","data":[]})"),
            "Leave request not found");
  EXPECT_EQ(l.fail("payroll_delete_leave_request_cmd", R"({"requestId":")" + id + "\"}"), "Leave request not found");
  // Reading a foreign request gives null, while changing or deleting it fails.
  EXPECT_TRUE(l.ok("payroll_get_leave_request_cmd", R"({"requestId":")" + id + "\"}").is_null());
  l.sign_in("owner@books.test");
  EXPECT_EQ(text_of(l.ok("payroll_delete_leave_request_cmd", R"({"requestId":")" + id + "\"}")), "true");
}

// Nobody decides a request that is theirs, a member does not decide one
// they filed for someone else (the owner may: a one-owner school enters its
// staff's leave), and the person a decided request is for cannot delete it.
TEST_F(PeopleTest, NoOneDecidesTheirOwnLeaveRequest) {
  const std::string owner = l.user_id();
  // The filer is taken from the session, so the two requests made here are the owner's and the two
  // after the clerk signs in are the clerk's. Moving a call across the sign-in would change which
  // rule applies to it.
  const std::string filed_by_owner = str(l.ok("payroll_create_leave_request_cmd",
                                              R"({"data":{"employeeId":"someone-else","status":"Pending"}})"),
                                         "_id");
  const std::string owner_files_for_staff = str(
      l.ok("payroll_create_leave_request_cmd", R"({"data":{"employeeId":"a-teacher","status":"Pending"}})"), "_id");
  l.sign_in_linked_member({.email = "clerk@books.test", .password = "clerk password", .firstName = "Cal"}, org);
  const std::string clerk = l.user_id();
  const std::string clerks_own = str(l.ok("payroll_create_leave_request_cmd",
                                          R"({"data":{"employeeId":")" + clerk + R"(","status":"Pending"}})"),
                                     "_id");
  const std::string for_owner = str(l.ok("payroll_create_leave_request_cmd",
                                         R"({"data":{"employeeId":")" + owner + R"(","status":"Pending"}})"),
                                    "_id");
  // The cases run in order against the same stored requests. The one for the owner is refused both
  // times, to the clerk who filed it and to the owner it is for, so it is still pending
  // afterwards. The clerk may decide the request the owner filed for someone else, being neither
  // its filer nor its subject.
  struct Case {
    const char* who;
    std::string request;
    const char* decision;
    const char* refusal;  // empty: decided
  } cases[] = {
      {"clerk", clerks_own, "Approved", "You cannot decide your own leave request"},
      {"clerk", for_owner, "Rejected", "You cannot decide a leave request you filed"},
      {"owner", owner_files_for_staff, "Rejected", ""},
      {"owner", for_owner, "Approved", "You cannot decide your own leave request"},
      {"clerk", filed_by_owner, "Approved", ""},
      {"owner", clerks_own, "Rejected", ""},
  };
  for (const auto& c : cases) {
    // Each case signs in anew, because the rules compare the session's user with the request's
    // employee and filer. The clerk has a password of its own.
    l.sign_in(std::string(c.who) + "@books.test", std::string(c.who) == "clerk" ? "clerk password" : vk::testing::Ledger::kPassword);
    const std::string call = R"({"requestId":")" + c.request + R"(","data":{"status":")" + c.decision + R"("}})";
    // An empty refusal text has a zero first character, which selects the branch that expects
    // success.
    if (*c.refusal) EXPECT_EQ(l.fail("payroll_update_leave_request_cmd", call), c.refusal) << c.who << " " << c.request;
    else EXPECT_EQ(str(l.ok("payroll_update_leave_request_cmd", call), "status"), c.decision) << c.who;
  }
  // Their own request may still be changed otherwise.
  EXPECT_EQ(str(l.ok("payroll_update_leave_request_cmd", R"({"requestId":")" + for_owner + R"(","data":{"reason":"trip"}})"),
                "reason"),
            "trip");
  // The clerk's own request, now decided, stays against the clerk; the owner may delete it.
  l.sign_in("clerk@books.test", "clerk password");
  // The last case above rejected this request, which is what makes it decided and closes deletion
  // to the clerk.
  EXPECT_EQ(l.fail("payroll_delete_leave_request_cmd", R"({"requestId":")" + clerks_own + "\"}"),
            "A decided leave request cannot be deleted by the person it is for");
  l.sign_in("owner@books.test");
  EXPECT_EQ(text_of(l.ok("payroll_delete_leave_request_cmd", R"({"requestId":")" + clerks_own + "\"}")), "true");
  // Each decision is an entry of the trail, by the one who decided.
  std::string trail;
  // An entry by someone other than the owner is written as the clerk's, which holds because only
  // these two act here.
  for (const auto& e : l.docs("audit_logs")) trail += str(e, "action") + " by " + (str(e, "actorId") == owner ? "owner" : "clerk") + "; ";
  // Three successful decisions in the order of the cases, then the deletion. Filing, refused
  // attempts and the changed reason leave no entry.
  EXPECT_EQ(trail,
            "Leave rejected by owner; Leave approved by clerk; Leave rejected by owner; Leave request deleted by owner; ");
}

// A request is filed pending; only the decision rules decide it, in any
// spelling; leave that moves after its decision is asked for anew.
TEST_F(PeopleTest, OnlyTheDecisionRulesDecideALeaveRequest) {
  l.sign_in_linked_member({.email = "clerk@books.test", .password = "clerk password", .firstName = "Cal"}, org);
  const std::string clerk = l.user_id();
  // Asks to be filed as already approved; the status is replaced by Pending without an error.
  json::value filed = l.ok("payroll_create_leave_request_cmd",
                           R"({"data":{"employeeId":")" + clerk + R"(","status":"Approved","days":2,)"
                           R"("startDate":"2026-12-21","endDate":"2026-12-22"}})");
  EXPECT_EQ(str(filed, "status"), "Pending");
  // The outer object stays open after "data", so each use must supply the data and one more
  // closing brace.
  const std::string update = R"({"requestId":")" + str(filed, "_id") + R"(","data":)";
  auto status_after = [&](const std::string& data) { return str(l.ok("payroll_update_leave_request_cmd", update + data + "}"), "status"); };
  // Case and surrounding spaces are ignored when a decision is recognised, so another spelling
  // does not get around the rule about one's own leave.
  for (const char* spelling : {"approved", " APPROVED ", "Rejected", "rejected"})
    EXPECT_EQ(l.fail("payroll_update_leave_request_cmd", update + R"({"status":")" + spelling + R"("}})"),
              "You cannot decide your own leave request")
        << spelling;
  // A status outside the three is refused for its value, even to the person whose leave it is, who
  // would otherwise get the message about deciding it.
  EXPECT_EQ(l.fail("payroll_update_leave_request_cmd", update + R"({"status":"Cancelled"}})"),
            "A leave request's status is Pending, Approved or Rejected");

  l.sign_in("owner@books.test");
  // The lower-case spelling is accepted and stored in its usual form, so later exact lookups by
  // status find it.
  EXPECT_EQ(status_after(R"({"status":"approved"})"), "Approved");
  // A new reason does not touch the dates or days, so the approval stands.
  EXPECT_EQ(status_after(R"({"reason":"family"})"), "Approved");

  // The person on leave stretches it from 2 days to 12: it waits for a decision again.
  l.sign_in("clerk@books.test", "clerk password");
  // Sending the status Approved along with the new length does not keep the approval. The call
  // succeeds, but the request returns to pending and loses its decider.
  json::value moved = l.ok("payroll_update_leave_request_cmd", update + R"({"days":12,"status":"Approved"}})");
  EXPECT_EQ(str(moved, "status") + " " + text_of(moved.at("decidedBy")) + " " + text_of(moved.at("days")),
            "Pending null 12");
  EXPECT_EQ(l.list("payroll_get_leave_requests_by_status_cmd", R"({"orgId":")" + org + R"(","status":"Approved"})").size(),
            0u);
  l.sign_in("owner@books.test");
  EXPECT_EQ(status_after(R"({"status":"Rejected"})"), "Rejected");
  // A rejection is reopened in the same way, here by a new end date and by the owner's own change.
  EXPECT_EQ(status_after(R"({"endDate":"2026-12-24"})"), "Pending");

  // Every entry of the trail names the person whose leave it is.
  std::string trail;
  for (const auto& e : l.docs("audit_logs")) trail += str(e, "action") + ": " + str(e, "subjectId") + "; ";
  // Two decisions and two returns to pending, in the order they happened. The refused spellings
  // and the change of reason are absent, and the subject is the clerk even where the owner acted.
  EXPECT_EQ(trail, "Leave approved: " + clerk + "; Leave returned to pending: " + clerk + "; Leave rejected: " + clerk +
                       "; Leave returned to pending: " + clerk + "; ");
  for (const auto& e : l.docs("audit_logs")) EXPECT_FALSE(str(e, "subjectName").empty()) << text_of(e);
}

// Dated requests come first, latest at the front. A null date and a missing one rank alike and
// keep their stored order, so a stays before c.
TEST_F(PeopleTest, LeaveRequestsComeNewestSubmittedFirst) {
  l.put("leave_requests", with_org(R"([{"_id":"a","orgId":"{org}","submittedDate":null},
    {"_id":"b","orgId":"{org}","submittedDate":"2026-01-02T00:00:00.000Z"},
    {"_id":"c","orgId":"{org}"},
    {"_id":"d","orgId":"{org}","submittedDate":"2026-03-02T10:00:00.000Z"}])",
                                   org));
  EXPECT_EQ(testing::ids(l.ok("payroll_get_leave_requests_for_current_org_cmd")), "d b a c ");
  // The limit applies after sorting: it keeps d, the newest, although d is stored last.
  EXPECT_EQ(testing::ids(l.ok("payroll_get_leave_requests_for_current_org_cmd", R"({"limit":1})")), "d ");
}

TEST(HrMembers, AUserDocumentBecomesAMember) {
  // The rules the pairs fix: the id must be text, else _id is used, with its $oid unwrapped. Blank
  // or null names at the top give way to those in metadata, and an account with no name at all
  // shows its id. A missing e-mail becomes an empty text, while a missing role or department is
  // left out. A null role at the top still hides the one in metadata, and dep hides department
  // even when it is a number and so unusable.
  struct Case {
    const char* user;
    const char* member;
  } cases[] = {
      {R"({"id":"u1","email":"d@x","metadata":{"firstName":"Diz","lastName":"Vado","role":"admin","department":"Finance"}})",
       R"([{"id":"u1","email":"d@x","name":"Diz Vado","role":"admin","department":"Finance"}])"},
      {R"({"id":"u1","metadata":{"firstName":"Diz"}})", R"([{"id":"u1","email":"","name":"Diz"}])"},
      {R"({"_id":{"$oid":"o1"},"email":""})", R"([{"id":"o1","email":"","name":"o1"}])"},
      {R"({"id":5,"clerkId":"c1","_id":"o1"})", R"([{"id":"o1","email":"","name":"o1"}])"},
      {R"({"id":"u","metadata":7,"public_metadata":{"firstName":"N"},"role":"r"})",
       R"([{"id":"u","email":"","name":"u","role":"r"}])"},
      {R"({"id":"u","metadata":{"dep":3,"department":"F"}})", R"([{"id":"u","email":"","name":"u"}])"},
      // A users entry as the account mirror writes it: names at the top, the
      // e-mail as the full name of an account without names.
      {R"({"id":"u2","email":"t@x","firstName":"Tendai","lastName":"Moyo","fullName":"Tendai Moyo","metadata":{"role":"user"}})",
       R"([{"id":"u2","email":"t@x","name":"Tendai Moyo","role":"user"}])"},
      {R"({"id":"u3","email":"r@x","firstName":null,"lastName":null,"fullName":"Rudo Dube","metadata":{}})",
       R"([{"id":"u3","email":"r@x","name":"Rudo Dube"}])"},
      {R"({"id":"u4","email":"n@x","firstName":null,"lastName":null,"fullName":"n@x","metadata":{}})",
       R"([{"id":"u4","email":"n@x","name":"n@x"}])"},
      {R"({"id":"u5","email":"m@x","firstName":"  ","metadata":{"firstName":"Meta","lastName":"Name"}})",
       R"([{"id":"u5","email":"m@x","name":"Meta Name"}])"},
      {R"({"id":"u","role":null,"metadata":{"role":"admin","dep":"Ops","department":"F"}})",
       R"([{"id":"u","email":"","name":"u","department":"Ops"}])"},
  };
  // The member is put in a list of one and compared as text, which also fixes the order of the
  // fields and which of them are omitted.
  for (const auto& c : cases)
    EXPECT_EQ(hr_members_text({hr_member_from_user(json::parse(c.user).value())}), c.member) << c.user;
}

TEST_F(PeopleTest, TheHrListIsTheCompanysUsersOrTheSignedInAccount) {
  // The signed-up owner has a users document of the company.
  auto members = l.list("payroll_get_org_members_for_hr_cmd");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(str(members[0], "email"), "owner@books.test");
  EXPECT_EQ(str(members[0], "name"), "Ada Lovelace");
  // With no users documents left, the list falls back to the signed-in account and gives the same
  // name, so the page is not empty.
  l.put("users", "[]");
  members = l.list("payroll_get_org_members_for_hr_cmd");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(str(members[0], "name"), "Ada Lovelace");
  // The fallback needs a session, so signing out makes the command fail rather than return an
  // empty list.
  l.sign_out();
  EXPECT_EQ(l.fail("payroll_get_org_members_for_hr_cmd"), "Not signed in");
}

}  // namespace
}  // namespace vk::payroll
