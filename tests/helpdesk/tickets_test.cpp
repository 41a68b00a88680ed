// helpdesk_* commands end to end.
#include "desk/desk_fixture.hpp"

namespace vk::helpdesk {
// Runs the helpdesk commands through the desk fixture against stored tickets, covering create,
// update, messages, assignment, lists and delete. The common thread is that the session decides
// identity: organisation, creator and message writer come from the signed-in user, whatever the
// payload claims. Reads and writes are then confined to that organisation, which the list tests
// check with tickets of another one in the same collection.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class Tickets : public DeskTest {
 protected:
  Tickets() : DeskTest(helpdesk::register_commands) {}
  // The rest must be empty or start with a comma, since it is pasted in after the ticketId.
  std::string id_body(const std::string& id, const std::string& rest = "") {
    return R"({"ticketId":")" + id + "\"" + rest + "}";
  }
};

TEST_F(Tickets, CreatorOrganisationAndTimesComeFromTheSession) {
  // The payload claims every field that the command sets itself. The id is replaced by a new one
  // of 24 characters, companyId is removed, and the two times are equal because both are set at
  // creation.
  auto t = ok("helpdesk_create_ticket_cmd",
              R"({"data":{"_id":"x","ticketId":"t","orgId":"o","companyId":"o","createdBy":"someone","createdAt":"old","subject":"VPN"}})");
  std::string id = str(t, "_id");
  EXPECT_EQ(id.size(), 24u);
  EXPECT_EQ(str(t, "ticketId"), id);
  EXPECT_EQ(str(t, "orgId"), company);
  EXPECT_EQ(json::find(t, "companyId"), nullptr);
  EXPECT_EQ(str(t, "createdBy"), h.user_id());
  EXPECT_EQ(str(t, "createdAt"), str(t, "updatedAt"));
  // The data must be a JSON object; a list, a string and null are each refused with the same text.
  for (const char* bad : {"[1]", "\"x\"", "null"})
    EXPECT_EQ(fail("helpdesk_create_ticket_cmd", std::string(R"({"data":)") + bad + "}"), "Invalid ticket payload");

  // Only the status may change here. The creation time, creator and organisation in the patch are
  // ignored, and its companyId is not stored.
  auto up = ok("helpdesk_update_ticket_cmd",
               id_body(id, R"(,"data":{"status":"resolved","createdAt":"old","createdBy":"x","orgId":"o","companyId":"o"})"));
  EXPECT_EQ(str(up, "status"), "resolved");
  EXPECT_EQ(str(up, "createdAt"), str(t, "createdAt"));
  EXPECT_EQ(str(up, "createdBy"), h.user_id());
  EXPECT_EQ(str(up, "orgId"), company);
  EXPECT_EQ(json::find(up, "companyId"), nullptr);
  EXPECT_EQ(fail("helpdesk_update_ticket_cmd", id_body(id, R"(,"data":1)")), "Invalid ticket patch");
}

TEST_F(Tickets, MessagesAreAppendedWithTheirWriter) {
  // The stored messages are an object and not a list. The first append replaces it with a new list
  // instead of failing.
  put("helpdesk_tickets", R"([{"_id":"t","orgId":"ORG","messages":{"not":"a list"}}])");
  ok("helpdesk_add_message_to_ticket_cmd", id_body("t", R"(,"message":{"message":"Hi","userId":"forged","timestamp":"T"})"));
  auto t = ok("helpdesk_add_message_to_ticket_cmd", id_body("t", R"(,"message":"bare")"));
  // A message object gets the session's user in place of the forged userId but keeps its own
  // timestamp. A bare string is appended as it is and so has no writer.
  EXPECT_EQ(text(*json::find(t, "messages")),
            R"([{"message":"Hi","timestamp":"T","userId":")" + h.user_id() + R"("},"bare"])");
  auto a = ok("helpdesk_assign_ticket_cmd", id_body("t", R"(,"userId":"u7")"));
  EXPECT_EQ(str(a, "assignedTo"), "u7");
  EXPECT_EQ(ids(h.list("helpdesk_get_tickets_by_assigned_cmd", R"({"userId":"u7"})")), "t");
  EXPECT_EQ(call("helpdesk_delete_ticket_cmd", id_body("t")), R"({"success":true,"data":true})");
  // The first delete really removed the ticket, so a second one finds nothing and says so instead
  // of reporting success again.
  EXPECT_EQ(fail("helpdesk_delete_ticket_cmd", id_body("t")), "Ticket not found");
}

TEST_F(Tickets, ListsStayInsideTheOrganisation) {
  // Ticket b holds its creator in the $oid form, c belongs to the organisation through companyId
  // alone and has no creation time, and d is another organisation's although u1 created it.
  put("helpdesk_tickets", R"([
      {"_id":"a","orgId":"ORG","status":"open","createdBy":"u1","createdAt":"2024-01-01T00:00:00.000Z"},
      {"_id":"b","orgId":"ORG","status":"Open","createdBy":{"$oid":"u1"},"createdAt":"2025-01-01T00:00:00.000Z"},
      {"_id":"c","companyId":"ORG","status":"open"},
      {"_id":"d","orgId":"other","status":"open","createdBy":"u1","assignedTo":"u1"}])");
  std::string org = R"({"orgId":")" + company + "\"";
  // Newest first, with c last because it has no creation time.
  EXPECT_EQ(ids(h.list("helpdesk_get_tickets_by_org_cmd", org + "}")), "b a c");
  // The status is compared exactly, so b with its capitalised Open is left out.
  EXPECT_EQ(ids(h.list("helpdesk_get_tickets_by_status_cmd", org + R"(,"status":"open"})")), "a c");
  EXPECT_EQ(ids(h.list("helpdesk_get_tickets_by_creator_cmd", R"({"userId":"u1"})")), "b a");
  EXPECT_EQ(ids(h.list("helpdesk_get_tickets_by_assigned_cmd", R"({"userId":"u1"})")), "");
  // The limit applies after sorting: the one ticket kept is the newest, not the first stored.
  EXPECT_EQ(ids(h.list("helpdesk_get_tickets_for_current_org_cmd", R"({"limit":1})")), "b");
  EXPECT_EQ(fail("helpdesk_get_tickets_by_org_cmd", R"({"orgId":"other"})"), "Cannot access another organization");
  // Reading another organisation's ticket succeeds with null, whereas writing to it fails as not
  // found. Neither answer reveals that the ticket exists.
  EXPECT_EQ(call("helpdesk_get_ticket_cmd", id_body("d")), R"({"success":true,"data":null})");
  EXPECT_EQ(fail("helpdesk_assign_ticket_cmd", id_body("d", R"(,"userId":"me")")), "Ticket not found");
  // A file that cannot be read is told, never listed as no tickets.
  h.corrupt("helpdesk_tickets");
  EXPECT_EQ(call("helpdesk_get_tickets_for_current_org_cmd").rfind(R"({"success":false,"error":)", 0), 0u);
  // With the file unreadable, nobody can know whether the ticket exists, so the update must fail
  // with some other error than not found.
  EXPECT_NE(fail("helpdesk_update_ticket_cmd", id_body("a", R"(,"data":{})")), "Ticket not found");
}

TEST_F(Tickets, AnotherOrganisationsCopyOfAnIdIsNeverReached) {
  // Hands the shared check the collection, the name of the id argument and the get, update and
  // delete commands to try.
  expect_same_id_kept_apart({"helpdesk_tickets", "ticketId", "helpdesk_get_ticket_cmd", "helpdesk_update_ticket_cmd", "helpdesk_delete_ticket_cmd"});
}

}  // namespace
}  // namespace vk::testing
