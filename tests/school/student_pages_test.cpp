// The student directory one page at a time: which students a level and a
// search show (the Students tab's rule), in directory order, with the rows
// the full list gives.
#include <gtest/gtest.h>

#include "school_fixture.hpp"

namespace vk::testing {
namespace {

class StudentPagesTest : public SchoolTest {
 protected:
  json::value page(const std::string& level, const std::string& search, int at = 0, int size = 25) {
    return l.ok("school_get_students_with_balances_page_cmd",
                R"({"orgId":null,"level":")" + level + R"(","search":")" + search + R"(","paging":{"page":)" +
                    std::to_string(at) + R"(,"pageSize":)" + std::to_string(size) + "}}");
  }
};

TEST_F(StudentPagesTest, KeepsTheLevelsStudentsWhoseFieldsHoldTheSearch) {
  l.put("school_classes", with_org(R"([{"_id":"ter","orgId":"{org}","name":"BSc","educationLevel":"tertiary"}])", org));
  l.put("school_students", with_org(R"([
      {"_id":"a","orgId":"{org}","firstName":"Tariro","lastName":"Moyo","studentNumber":"ST261183R","educationLevel":"primary"},
      {"_id":"b","orgId":"{org}","firstName":"Farai","lastName":"Moyo","educationLevel":"tertiary"},
      {"_id":"c","orgId":"{org}","firstName":"Old","lastName":"Record","educationLevel":"university","guardianName":"Mrs Moyo"},
      {"_id":"d","orgId":"{org}","firstName":"Élodie","lastName":"Ncube","classId":"ter","className":"Year 1"},
      {"_id":"e","orgId":"{org}","firstName":"Kuda","lastName":"Zulu","classId":"ter","educationLevel":"primary","studentNumber":123},
      {"_id":"x","orgId":"other","firstName":"Tariro","lastName":"Moyo","educationLevel":"primary"}])", org));
  struct Case { const char* level; const char* search; const char* want; } cases[] = {
      {"primary", "", "a c e "},          // an unknown level reads as primary; the student's own level beats its class's
      {"primary", "moyo", "a c "},         // last name or guardian
      {"primary", "st261", "a "},          // student number, lower-cased
      {"primary", "123", ""},              // a number is not a text
      {"primary", "tariro moyo", "a "},    // the full name, first then last
      {"primary", "Tariro  Moyo", "a "},   // any blanks between the words
      {"primary", "moyo tariro", "a "},    // in any order
      {"primary", "moyo st261", "a "},     // each word in a field of its own
      {"primary", "tariro mrs", ""},       // every word, not one of them
      {"tertiary", "tariro", ""},
      {"tertiary", "", "b d "},            // no level of its own: its class's
      {"tertiary", "\xc3\xa9lodie", "d "}, // lower-cased in full
      {"tertiary", "year 1", "d "},        // the student's own class name
      {"high_school", "", ""},
  };
  for (const auto& c : cases) {
    json::value p = page(c.level, c.search);
    EXPECT_EQ(ids(p.at("rows")), c.want) << c.level << " " << c.search;
    EXPECT_EQ(text_of(p.at("total")), std::to_string(p.at("rows").get_array().size())) << c.level << " " << c.search;
  }
}

TEST_F(StudentPagesTest, PagesRowsAsTheFullListGivesThem) {
  create_class(R"({"name":"Grade 4 Blue","feesPerTerm":300})");
  const std::string cls = str(l.list("school_get_classes_cmd")[0], "_id");
  for (const char* last : {"Dube", "Banda", "Chari", "Antonio", "Moyo"})
    create_student(R"({"firstName":"S","lastName":")" + std::string(last) + R"(","classId":")" + cls + "\"}");
  const std::string chari = str(l.docs("school_students")[2], "_id");
  pay(R"({"type":"sale","amount":100,"paymentTypeId":"tuition-fees","studentId":")" + chari + "\"}");

  json::array all = l.list("school_get_students_with_balances_cmd");
  json::value second = page("primary", "", 1, 2);
  EXPECT_EQ(text_of(second.at("total")) + " " + text_of(second.at("page")) + " " + text_of(second.at("pageSize")), "5 1 2");
  ASSERT_EQ(second.at("rows").get_array().size(), 2u);
  EXPECT_EQ(text_of(second.at("rows").get_array()[0]), text_of(all[2]));  // Chari, with the payment in its balance
  EXPECT_EQ(text_of(second.at("rows").get_array()[1]), text_of(all[3]));
  EXPECT_EQ(text_of(all[2].at("feeBalance").at("paidThisTerm")), "100.0");
  // Past the last page: the last page.
  EXPECT_EQ(ids(page("primary", "", 9, 2).at("rows")), str(all[4], "_id") + " ");

  l.corrupt("school_classes");
  EXPECT_NE(l.fail("school_get_students_with_balances_page_cmd", R"({"level":"primary"})"), "");
  l.uncorrupt("school_classes");
  EXPECT_EQ(l.fail("school_get_students_with_balances_page_cmd", R"({"orgId":"other","level":"primary"})"),
            "Cannot access another organization");
}

}  // namespace
}  // namespace vk::testing
