// The Tasks and Projects tables one page at a time: figures and chart
// counts over every record, the search over every record, the rows newest
// first with the names the table shows.
#include <gtest/gtest.h>

#include "accounting/ledger_harness.hpp"

namespace vk::projects {
void register_commands(bridge::Registry&);

namespace {

using testing::ids;
using testing::text_of;
using testing::with_org;

class WorkPagesTest : public testing::LedgerTest {
 protected:
  WorkPagesTest() : LedgerTest({register_commands}) {}
  void SetUp() override {
    LedgerTest::SetUp();
    // 1,003 tasks, one a minute: every fourth in progress, every fifth done,
    // the even ones of project "p2" (stored under its projectId), none
    // without a status but task 7; tasks 0-9 due in 2001, the rest in 2999.
    std::string tasks = "[";
    for (int i = 0; i < 1003; ++i) {
      char at[32];
      std::snprintf(at, sizeof at, "2026-03-%02dT%02d:%02d:00.000Z", 1 + i / 1440, i / 60 % 24, i % 60);
      const char* status = i == 7 ? "" : i % 5 == 0 ? R"(,"status":"done")" : i % 4 == 0 ? R"(,"status":"in_progress")"
                                                                                        : R"(,"status":"todo")";
      tasks += std::string(i ? "," : "") + R"({"_id":"t)" + std::to_string(i) + R"(","orgId":"{org}","name":"Task )" +
               std::to_string(i) + R"(","createdAt":")" + at + "\"" + status + (i % 2 == 0 ? R"(,"projectId":"P-2")" : "") +
               R"(,"dueDate":")" + (i < 10 ? "2001" : "2999") + R"(-01-01T00:00:00.000Z"})";
    }
    tasks += R"(,{"_id":"theirs","orgId":"other","name":"Task 5 elsewhere"}])";
    l.put("tasks", with_org(tasks, org));
    l.put("projects", with_org(R"([
        {"_id":"p1","orgId":"{org}","name":"Clinic roof","status":"active","createdAt":"2026-01-01T00:00:00.000Z"},
        {"_id":"p2","projectId":"P-2","orgId":"{org}","name":"Borehole","description":"Deep well","createdAt":"2026-02-01T00:00:00.000Z"},
        {"_id":"p3","orgId":"other","name":"Borehole too"}])", org));
  }
  json::value tasks(const std::string& search, const std::string& status, int at = 0, int size = 3) {
    return l.ok("projects_get_tasks_page_cmd", R"({"search":")" + search + R"(","status":")" + status +
                                                   R"(","paging":{"page":)" + std::to_string(at) +
                                                   R"(,"pageSize":)" + std::to_string(size) + "}}");
  }
};

TEST_F(WorkPagesTest, FiguresAndChartsCountEveryTask) {
  json::value p = tasks("", "all");
  EXPECT_EQ(text_of(p.at("figures")),
            R"({"activeProjects":1,"completed":201,"inProgress":200,"overdue":8,"projects":2,"tasks":1003})");
  EXPECT_EQ(text_of(p.at("byStatus")), R"({"done":201,"in_progress":200,"todo":602})");  // task 7 counts as todo
  EXPECT_EQ(text_of(p.at("byProject")), R"([["Borehole",502],["No project",501]])");
  EXPECT_EQ(ids(p.at("rows")), "t1002 t1001 t1000 ");
  EXPECT_EQ(text_of(p.at("total")), "1003");
  EXPECT_EQ(text_of(p.at("rows").get_array()[0].at("projectName")), R"("Borehole")");
  EXPECT_EQ(text_of(p.at("rows").get_array()[1].at("projectName")), R"("—")");
}

TEST_F(WorkPagesTest, SearchAndStatusFindAnyTask) {
  struct Case { const char* search; const char* status; const char* want; int total; } cases[] = {
      {"task 3", "all", "t993 t983 t973 ", 271},  // each word in the name, the oldest among them
      {" 3   TASK ", "all", "t993 t983 t973 ", 271}, // in any order and spacing
      {"   ", "all", "t1002 t1001 t1000 ", 1003},
      {"borehole", "done", "t1000 t990 t980 ", 101},  // the project's name
      {"", "", "", 0},                             // task 7 has no status, not an empty one
      {"task 7", "todo", "t997 t987 t979 ", 194},  // nor does "todo" keep it
  };
  for (const auto& c : cases) {
    json::value p = tasks(c.search, c.status);
    EXPECT_EQ(ids(p.at("rows")), c.want) << c.search << "|" << c.status;
    EXPECT_EQ(text_of(p.at("total")), std::to_string(c.total)) << c.search << "|" << c.status;
  }
}

TEST_F(WorkPagesTest, ProjectsPageCountsEachProjectsTasks) {
  json::value p = l.ok("projects_get_projects_page_cmd", R"({"search":"WELL","paging":{"page":0,"pageSize":5}})");
  EXPECT_EQ(ids(p.at("rows")), "p2 ");
  EXPECT_EQ(text_of(p.at("rows").get_array()[0].at("taskCount")), "502");
  json::value all = l.ok("projects_get_projects_page_cmd", "{}");
  EXPECT_EQ(ids(all.at("rows")), "p2 p1 ");
  EXPECT_EQ(text_of(all.at("rows").get_array()[1].at("taskCount")), "0");
}

}  // namespace
}  // namespace vk::projects
