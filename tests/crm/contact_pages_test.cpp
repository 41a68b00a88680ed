// The CRM tables one page at a time: figures and charts over every contact
// and deal, and any contact or deal found by the search.
#include "desk/desk_fixture.hpp"

namespace vk::crm {
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class ContactPages : public DeskTest {
 protected:
  ContactPages() : DeskTest(crm::register_commands) {}
  void SetUp() override {
    DeskTest::SetUp();
    // 600 contacts, one a minute: the even ones of "Mutasa Hardware", every
    // third without a company; contact 7 has a won deal of 1000, a lost one
    // of 500 and a lead of "2000" (a text), contact 8 a deal of an unknown stage.
    std::string docs = "[";
    for (int i = 0; i < 600; ++i) {
      char at[32];
      std::snprintf(at, sizeof at, "2026-03-01T%02d:%02d:00.000Z", i / 60, i % 60);
      std::string deals = i == 7 ? R"([{"dealId":"w","name":"Roof","value":1000,"stage":"won"},)"
                                   R"({"dealId":"l","value":500,"stage":"lost"},{"dealId":3,"name":"Gutter","value":"2000","stage":"lead"}])"
                        : i == 8 ? R"([{"name":"Odd","value":10,"stage":"someday"}])" : "[]";
      docs += std::string(i ? "," : "") + R"({"_id":"c)" + std::to_string(i) + R"(","orgId":"ORG","name":"Contact )" +
              std::to_string(i) + R"(","createdAt":")" + at + "\"" +
              (i % 3 == 0 ? "" : i % 2 == 0 ? R"(,"company":" Mutasa Hardware ")" : R"(,"company":"Dube Farms")") +
              R"(,"emails":["c)" + std::to_string(i) + R"(@shop.example"],"deals":)" + deals + "}";
    }
    docs += R"(,{"_id":"theirs","orgId":"other","name":"Contact 5 elsewhere"}])";
    put("contacts", docs);
  }
  json::value page(const std::string& view, const std::string& search, const std::string& stage = "all", int size = 3) {
    return ok("crm_get_contacts_page_cmd", R"({"view":")" + view + R"(","search":")" + search + R"(","stage":")" +
                                               stage + R"(","paging":{"page":0,"pageSize":)" + std::to_string(size) + "}}");
  }
};

TEST_F(ContactPages, FiguresCountEveryContactAndDeal) {
  json::value p = page("contacts", "");
  EXPECT_EQ(text_of(p.at("figures")),
            R"({"clients":3,"contacts":600,"deals":4,"openPipeline":2010.0,"winRate":25,"wonValue":1000.0})");
  EXPECT_EQ(text_of(p.at("byStage")), R"({"lead":1,"lost":1,"won":1})");
  EXPECT_EQ(ids(p.at("rows").get_array()), "c599 c598 c597");
  EXPECT_EQ(text_of(p.at("total")), "600");
  json::value clients = page("clients", "", "all", 5);
  EXPECT_EQ(text_of(clients.at("rows").get_array()[0]),
            R"({"company":"Dube Farms","contacts":200,"deals":3,"pipeline":3500.0,"won":1000.0})");
  EXPECT_EQ(text_of(clients.at("total")), "3");
  EXPECT_EQ(text_of(clients.at("view")), R"("clients")");
  EXPECT_EQ(text_of(clients.at("topClients")),
            R"([{"company":"Dube Farms","pipeline":3500.0},{"company":"Mutasa Hardware","pipeline":10.0},)"
            R"({"company":"Independent","pipeline":0.0}])");
}

TEST_F(ContactPages, SearchFindsAnyContactOrDeal) {
  struct Case { const char* view; const char* search; const char* stage; const char* want; int total; } cases[] = {
      {"contacts", "contact 12", "all", "c512 c412 c312", 16},   // c12 beyond the newest 500 among them
      {"contacts", "12  CONTACT", "all", "c512 c412 c312", 16},  // the words in any order and spacing
      {"contacts", "c3@shop", "all", "c3", 1},                   // an e-mail
      {"contacts", "mutasa", "all", "c598 c596 c592", 200},
      {"contacts", "  ", "all", "c599 c598 c597", 600},
      {"pipeline", "", "all", "", 4},
      {"pipeline", "dube", "lead", "", 1},                       // by the contact's company
      {"pipeline", "", "someday", "", 1},
  };
  for (const auto& c : cases) {
    json::value p = page(c.view, c.search, c.stage);
    if (std::string(c.view) == "contacts") EXPECT_EQ(ids(p.at("rows").get_array()), c.want) << c.search;
    EXPECT_EQ(text_of(p.at("total")), std::to_string(c.total)) << c.view << "|" << c.search << "|" << c.stage;
  }
  json::value lead = page("pipeline", "gutter");
  EXPECT_EQ(text_of(lead.at("rows")),
            R"([{"company":"Dube Farms","contactId":"c7","contactName":"Contact 7","dealId":"3","name":"Gutter",)"
            R"("stage":"lead","value":"2000"}])");
}

}  // namespace
}  // namespace vk::testing
