// Students found for a picker by what was typed: full names, numbers, the
// status kept, directory order, and a few at a time with the count of all.
#include <gtest/gtest.h>

#include "school_fixture.hpp"

namespace vk::testing {
namespace {

class StudentSearchTest : public SchoolTest {
 protected:
  json::value search(const std::string& args) { return l.ok("school_search_students_cmd", args); }
  // Joins the ids in reply order, each followed by a blank, so one comparison checks both which
  // students were found and their order.
  static std::string rows(const json::value& v) {
    std::string out;
    for (const auto& d : v.at("rows").get_array()) out += str(d, "_id") + " ";
    return out;
  }
};

TEST_F(StudentSearchTest, FindsByFullNameOrNumberAmongActiveStudents) {
  // Student c is not active, x is in another school, and d has blanks around the first name and a
  // number instead of text as student number.
  l.put("school_students", with_org(R"([
      {"_id":"a","orgId":"{org}","firstName":"Tariro","lastName":"Moyo","studentNumber":"ST261183R","status":"active"},
      {"_id":"b","orgId":"{org}","firstName":"Farai","lastName":"Moyo","status":"active"},
      {"_id":"c","orgId":"{org}","firstName":"Tariro","lastName":"Banda","status":"graduated"},
      {"_id":"d","orgId":"{org}","firstName":" Kuda ","lastName":"Zulu","studentNumber":123,"status":"active"},
      {"_id":"x","orgId":"other","firstName":"Tariro","lastName":"Moyo","status":"active"}])", org));
  // Without a status only active students are found, by last and then first name: Farai Moyo,
  // Tariro Moyo, Zulu. An empty status lifts that limit, so Banda, graduated, comes first. The
  // numeric 123 is matched here as if it were text.
  struct Case { const char* args; const char* want; } cases[] = {
      {R"({})", "b a d "},
      {R"({"search":" tariro moyo "})", "a "},
      {R"({"search":"Tariro  Moyo"})", "a "},   // two blanks
      {R"({"search":"Moyo Tariro"})", "a "},    // the words in any order
      {R"({"search":"st2611"})", "a "},
      {R"({"search":"zulu 123"})", "d "},
      {R"({"search":"tariro","status":""})", "c a "},
      {R"({"search":"nobody"})", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rows(search(c.args)), c.want) << c.args;
}

TEST_F(StudentSearchTest, AFewAtATimeWithTheCountOfAll) {
  json::array students;
  // Counting from 1000 keeps all last names equally long, so their text order is the order of
  // creation and s0 comes first.
  for (int i = 0; i < 150; ++i)
    students.push_back(json::object{{"_id", "s" + std::to_string(i)}, {"orgId", org}, {"firstName", "Pupil"},
                                    {"lastName", "L" + std::to_string(1000 + i)}, {"status", "active"}});
  l.put_docs("school_students", students);
  // Without a limit 20 rows come back, yet total still counts all 150 matches.
  auto first = search(R"({"search":"pupil"})");
  EXPECT_EQ(first.at("rows").get_array().size(), 20u);
  EXPECT_EQ(str(first.at("rows").get_array()[0], "_id"), "s0");
  EXPECT_EQ(text_of(first.at("total")), "150");
  // A limit above 100 is lowered to 100, not refused.
  EXPECT_EQ(search(R"({"limit":500})").at("rows").get_array().size(), 100u);
}

}  // namespace
}  // namespace vk::testing
