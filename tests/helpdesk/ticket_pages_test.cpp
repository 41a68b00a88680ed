// Tickets a page at a time: counts over every ticket, a tab's tickets newest
// first, and the pages covering them.
#include "desk/desk_fixture.hpp"

namespace vk::helpdesk {
// Stores six tickets, five of them in the signed-in organisation, and asks the paging command for
// them by tab and by page. Each answer holds the rows of one page next to counts for the whole
// organisation, so the tests compare the two to show that choosing a tab narrows the rows and not
// the counts.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class TicketPages : public DeskTest {
 protected:
  TicketPages() : DeskTest(helpdesk::register_commands) {}
  // The rest is pasted in directly after the orgId, so it must be empty or begin with a comma.
  json::value page(const std::string& rest) { return ok("helpdesk_get_tickets_page_cmd", R"({"orgId":")" + company + "\"" + rest + "}"); }
  static std::string ids(const json::value& v) {
    std::string out;
    for (const auto& d : v.at("rows").get_array()) out += str(d, "_id") + " ";
    return out;
  }
};

TEST_F(TicketPages, CountsEveryTicketAndPagesATabsTickets) {
  put("helpdesk_tickets", R"([
    {"_id":"a","orgId":"ORG","status":"open","createdAt":"2026-01-01T00:00:00.000Z"},
    {"_id":"b","orgId":"ORG","status":"in_progress","createdAt":"2026-01-02T00:00:00.000Z"},
    {"_id":"c","orgId":"ORG","status":"resolved","createdAt":"2026-01-03T00:00:00.000Z"},
    {"_id":"d","orgId":"ORG","status":"closed","createdAt":"2026-01-04T00:00:00.000Z"},
    {"_id":"e","orgId":"ORG","status":"open","createdAt":"2026-01-05T00:00:00.000Z"},
    {"_id":"x","orgId":"other","status":"open","createdAt":"2026-01-06T00:00:00.000Z"}])");
  auto all = page("");
  EXPECT_EQ(ids(all), "e d c b a ");
  // Closed tickets count as resolved: c and d make 2, a and e are open, b is in progress. Ticket x
  // belongs to another organisation and is missing from the total of 5.
  EXPECT_EQ(text_of(all.at("counts")), R"({"inProgress":1,"open":2,"resolved":2,"total":5})");
  struct Case { const char* tab; const char* want; } cases[] = {
      {"open", "e a "}, {"in_progress", "b "}, {"resolved", "d c "}, {"all", "e d c b a "}};
  for (const auto& c : cases) {
    auto p = page(std::string(R"(,"tab":")") + c.tab + "\"");
    EXPECT_EQ(ids(p), c.want) << c.tab;
    EXPECT_EQ(text_of(p.at("counts")), text_of(all.at("counts")));
  }
  // Pages are numbered from 0. With two rows a page, page 0 is e d and page 1 is c b. The total
  // stays 5, as it counts the matching tickets and not the rows returned.
  auto second = page(R"(,"paging":{"page":1,"pageSize":2})");
  EXPECT_EQ(ids(second), "c b ");
  EXPECT_EQ(text_of(second.at("total")), "5");
  EXPECT_EQ(fail("helpdesk_get_tickets_page_cmd", R"({"orgId":"other"})").empty(), false);
}

}  // namespace
}  // namespace vk::testing
