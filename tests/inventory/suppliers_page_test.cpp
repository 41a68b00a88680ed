// Suppliers a page at a time: what a search finds and the pages covering them.
#include <gtest/gtest.h>

#include "inventory/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Stores suppliers for a freshly signed-up owner's organisation, then asks for pages and checks
// which rows come back and in what order. Both tests read pages through one helper that joins the
// row names into a single text, so one comparison covers membership and order together. The
// organisation id is taken before each test, and a stored document must carry it to be found.
class SuppliersPage : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  std::string names(const std::string& args) {
    std::string out;
    const json::value page = h.ok("inventory_get_suppliers_page_cmd", args);
    for (const auto& d : page.at("rows").get_array()) out += str(d, "name") + ";";
    return out;
  }
  SalesHarness h{{&inventory::register_commands}};
  std::string org;
};

TEST_F(SuppliersPage, SearchesNameEmailPhoneContactAndCity) {
  h.put_docs("suppliers", R"([
    {"_id":"a","orgId":")" + org + R"(","name":"Mbare Mills","contactEmail":"orders@mbare.example","status":"active"},
    {"_id":"b","orgId":")" + org + R"(","name":"Gweru Dairy","contactPhone":"+263 77 111","contactPerson":"Tafadzwa","city":"Kwekwe","status":"inactive"},
    {"_id":"c","orgId":")" + org + R"(","name":"Acme","contactPerson":5},
    {"_id":"x","orgId":"other","name":"Mbare Steel"}])");
  // Rows come back by name, so Acme leads although it is stored third. " MBARE " shows that blanks
  // around the search and letter case are ignored; "5" finds nothing because Acme's contactPerson
  // is a number, not text.
  struct Case { const char* args; const char* want; } cases[] = {
      {"{}", "Acme;Gweru Dairy;Mbare Mills;"},
      {R"({"search":" MBARE "})", "Mbare Mills;"},
      {R"({"search":"@mbare"})", "Mbare Mills;"},
      {R"({"search":"77 111"})", "Gweru Dairy;"},
      {R"({"search":"tafad"})", "Gweru Dairy;"},
      {R"({"search":"kwekwe"})", "Gweru Dairy;"},
      {R"({"search":"5"})", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.args), c.want) << c.args;
  // The figures count every supplier of the organisation, whatever the search finds.
  EXPECT_EQ(text(h.ok("inventory_get_suppliers_page_cmd", R"({"search":"mbare"})").at("figures")),
            R"({"active":1,"all":3,"inactive":1})");
}

TEST_F(SuppliersPage, PagesCoverEverySupplier) {
  json::array all;
  // Counting from 100 keeps each name at three digits, so text order equals number order.
  for (int i = 0; i < 60; ++i)
    all.push_back(json::object{{"_id", "s" + std::to_string(i)}, {"orgId", org}, {"name", "Supplier " + std::to_string(100 + i)}});
  h.put_docs("suppliers", all);
  // Pages count from 0: 60 rows at 25 a page give 25, 25 and 10.
  std::string seen = names(R"({"paging":{"page":0,"pageSize":25}})") + names(R"({"paging":{"page":1,"pageSize":25}})") +
                     names(R"({"paging":{"page":2,"pageSize":25}})");
  std::string want;
  for (int i = 0; i < 60; ++i) want += "Supplier " + std::to_string(100 + i) + ";";
  EXPECT_EQ(seen, want);
  EXPECT_EQ(text(h.ok("inventory_get_suppliers_page_cmd", "{}").at("total")), "60");
}

}  // namespace
}  // namespace vk::testing
