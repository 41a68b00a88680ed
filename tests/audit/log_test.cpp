// audit_* commands end to end.
#include "desk/desk_fixture.hpp"

namespace vk::audit {
// Exercises the audit log from writing entries, through the filtered queries, to the owner's
// clean-up of old ones. Entries carry the session's organisation and actor, and queries and
// deletion stay within that organisation. The last two tests cover the cut-off and range dates,
// where a refused date must leave the stored log untouched.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class Audit : public DeskTest {
 protected:
  Audit() : DeskTest(audit::register_commands) {}
  // Gives the bare orgId member without braces, so that callers can add further arguments after
  // it.
  std::string org() { return R"("orgId":")" + company + "\""; }
};

TEST_F(Audit, EntriesAreStampedWithTheSignedInActor) {
  // Identity, organisation, actor and timestamp in the payload are overridden, so a caller cannot
  // write an entry in someone else's name; createdAt is kept.
  auto e = ok("audit_create_audit_log_cmd",
              R"({"data":{"_id":"x","orgId":"o","companyId":"o","actorId":"forged","timestamp":"old","createdAt":"c","action":"login"}})");
  EXPECT_EQ(str(e, "_id").size(), 24u);
  EXPECT_EQ(str(e, "orgId"), company);
  EXPECT_EQ(json::find(e, "companyId"), nullptr);
  EXPECT_EQ(str(e, "actorId"), h.user_id());
  EXPECT_NE(str(e, "timestamp"), "old");
  EXPECT_EQ(str(e, "createdAt"), "c");
  EXPECT_EQ(fail("audit_create_audit_log_cmd", R"({"data":5})"), "Invalid audit log payload");
}

TEST_F(Audit, QueriesByFilter) {
  put("audit_logs", R"([
      {"_id":"a","orgId":"ORG","action":"create","resource":"invoice","resourceId":{"$oid":"i1"},"actorId":"u1","timestamp":"2024-01-31T23:59:59.000Z"},
      {"_id":"b","orgId":"ORG","action":"Create","resource":"invoice","actorId":{"$oid":"u1"},"timestamp":"2024-02-01T00:00:00.000Z"},
      {"_id":"c","orgId":"ORG","action":"create","resource":"invoice","resourceId":"i2","timestamp":"bad"},
      {"_id":"d","orgId":"other","action":"create","actorId":"u1","timestamp":"2030-01-01T00:00:00.000Z"}])");
  // Newest come first, and c, whose timestamp is no date, is listed ahead of both dated entries.
  EXPECT_EQ(ids(h.list("audit_get_audit_logs_by_org_cmd", "{" + org() + "}")), "c b a");
  EXPECT_EQ(ids(h.list("audit_get_audit_logs_by_org_cmd", "{" + org() + R"(,"limit":1})")), "c");
  // Plain and $oid actor ids match alike; d has the same actor but another organisation.
  EXPECT_EQ(ids(h.list("audit_get_audit_logs_by_actor_cmd", R"({"actorId":"u1"})")), "b a");
  // Actions compare by exact case, so "Create" in b is not found.
  EXPECT_EQ(ids(h.list("audit_get_audit_logs_by_action_cmd", "{" + org() + R"(,"action":"create"})")), "a c");
  EXPECT_EQ(ids(h.list("audit_get_audit_logs_by_resource_cmd",
                       R"({"input":{)" + org() + R"(,"resource":"invoice","resourceId":"i1"}})")), "a");
  // Without a resourceId the filter widens to the whole resource, including b, which has none.
  EXPECT_EQ(ids(h.list("audit_get_audit_logs_by_resource_cmd", R"({"input":{)" + org() + R"(,"resource":"invoice"}})")),
            "a b c");
  // A start that is not a date at all leaves that side open. The end cuts between a at
  // 23:59:59.000 and b at midnight, and c is let through despite its unreadable timestamp.
  EXPECT_EQ(ids(h.list("audit_get_audit_logs_by_date_range_cmd",
                       "{" + org() + R"(,"startDateIso":"x","endDateIso":"2024-01-31T23:59:59.999Z"})")), "a c");
  // One argument text serves both commands; the action is extra for the first.
  for (const char* cmd : {"audit_get_audit_logs_by_org_cmd", "audit_get_audit_logs_by_action_cmd"})
    EXPECT_EQ(fail(cmd, R"({"orgId":"other","action":"create"})"), "Cannot access another organization");
  EXPECT_EQ(call("audit_get_audit_log_cmd", R"({"logId":"d"})"), R"({"success":true,"data":null})");
}

TEST_F(Audit, OnlyTheOwnerRemovesOldEntries) {
  put("audit_logs", R"([
      {"_id":"old","orgId":"ORG","timestamp":"2023-12-31T23:59:59.000Z"},
      {"_id":"keep","orgId":"ORG","timestamp":"2024-01-01T00:00:00.000Z"},
      {"_id":"none","orgId":"ORG"},{"_id":"zero","orgId":"ORG","timestamp":"1970-01-01T00:00:00.000Z"},
      {"_id":"theirs","orgId":"other","timestamp":"2000-01-01T00:00:00.000Z"}])");
  // A date without a time is not accepted as a cut-off.
  EXPECT_EQ(fail("audit_delete_old_audit_logs_cmd", R"({"beforeDateIso":"2024-01-01"})"), "Invalid beforeDate");
  h.sign_in_member();
  // The cut-off is valid here, so the refusal comes from the member's role, and the count below
  // shows that nothing was removed.
  EXPECT_EQ(fail("audit_delete_old_audit_logs_cmd", R"({"beforeDateIso":"2024-01-01T00:00:00"})"),
            "Only the organisation owner can perform this action");
  EXPECT_EQ(h.docs("audit_logs").size(), 5u);
  h.sign_in("owner@shop.test", "correct horse battery");
  // The three are old, zero and none: an entry without a timestamp counts as old. The entry
  // exactly at the cut-off stays, as the comparison is strict.
  EXPECT_EQ(call("audit_delete_old_audit_logs_cmd", R"({"beforeDateIso":"2024-01-01T00:00:00"})"),
            R"({"success":true,"data":3})");
  EXPECT_EQ(ids(h.docs("audit_logs")), "keep theirs");
}

// A time whose fields name no moment is not carried over to another one: the
// clean-up and the date filter refuse it, and nothing is deleted.
TEST_F(Audit, ImpossibleTimesAreRefusedWhereTheyFilterOrDelete) {
  put("audit_logs", R"([{"_id":"a","orgId":"ORG","timestamp":"2024-06-01T00:00:00.000Z"},
                        {"_id":"b","orgId":"ORG","timestamp":"2026-06-01T00:00:00.000Z"}])");
  // These have the shape of a date but name no real moment, such as 29 February in 2025, which is
  // no leap year, or hour 24.
  for (const char* t : {"2025-13-45T99:99:99", "2025-02-29T00:00:00", "2024-00-10T00:00:00", "2024-01-01T24:00:00",
                        "2024-01-01T-1:00:00", "2024-04-31T00:00:00Z"}) {
    EXPECT_EQ(fail("audit_delete_old_audit_logs_cmd", std::string(R"({"beforeDateIso":")") + t + "\"}"),
              "Invalid beforeDate")
        << t;
    // Each end is tried alone with "x" at the other, which is accepted as open, so the error can
    // only come from the impossible time.
    EXPECT_EQ(fail("audit_get_audit_logs_by_date_range_cmd",
                   "{" + org() + R"(,"startDateIso":")" + t + R"(","endDateIso":"x"})"),
              "Invalid date")
        << t;
    EXPECT_EQ(fail("audit_get_audit_logs_by_date_range_cmd",
                   "{" + org() + R"(,"startDateIso":"x","endDateIso":")" + t + "\"}"),
              "Invalid date")
        << t;
  }
  EXPECT_EQ(ids(h.docs("audit_logs")), "a b");
  // 29 February does exist in 2024, so the same day is a valid start here.
  EXPECT_EQ(ids(h.list("audit_get_audit_logs_by_date_range_cmd",
                       "{" + org() + R"(,"startDateIso":"2024-02-29T00:00:00","endDateIso":"2025-12-31T23:59:59"})")),
            "a");
  // A real cut-off still works after all the refusals and removes a alone.
  EXPECT_EQ(call("audit_delete_old_audit_logs_cmd", R"({"beforeDateIso":"2025-12-31T23:59:59"})"),
            R"({"success":true,"data":1})");
}

}  // namespace
}  // namespace vk::testing
