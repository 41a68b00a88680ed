/*
 * Runs the project commands by name with JSON arguments, as a caller would, and checks their
 * replies, their error texts and what they leave in storage. The fixture registers the commands,
 * and each of its tests then creates documents through a command or puts them straight into a
 * collection. Several tests switch the session to a second organisation or to a member, so the
 * order of sign-ups and sign-ins decides whose data the following calls see. The last test needs
 * no session: it turns user documents into task members directly.
 */
#include <gtest/gtest.h>

#include "accounting/ledger_harness.hpp"
#include "projects/board.hpp"
#include "projects/status.hpp"

namespace vk::projects {
// Declared by hand, so the name and signature must match the definition that is linked in. It has
// to stay outside the unnamed namespace below, where it would name a different function local to
// this file.
void register_commands(bridge::Registry&);

namespace {

using testing::ids;
using testing::str;
using testing::text_of;
using testing::with_org;

class ProjectsTest : public testing::LedgerTest {
 protected:
  ProjectsTest() : LedgerTest({register_commands}) {}

  // The noun completes the command name, so "task" calls projects_create_task_cmd. The data is
  // spliced in as raw JSON text and must therefore be a whole JSON value.
  json::value create(const char* noun, const std::string& data) {
    return l.ok(std::string("projects_create_") + noun + "_cmd", R"({"data":)" + data + "}");
  }
  // "{_id}={status}" of each stored task, every company's, in file order.
  std::string statuses() {
    // A task without a status still gets its entry with nothing after the equals sign, as "c="
    // does in the migration test.
    std::string out;
    for (const auto& t : l.docs("tasks")) out += str(t, "_id") + "=" + str(t, "status") + " ";
    return out;
  }
};

// Follows one task and one project through their commands, then repeats the calls from a second
// organisation. The ids, organisation and creation time sent by the caller must give way to the
// command's own, on creation as well as on update.
TEST_F(ProjectsTest, TasksAndProjectsKeepTheirIdsAndCompany) {
  json::value task = create("task", R"({"name":"Plan","_id":"x","taskId":"y","orgId":"o","companyId":"o",)"
                                    R"("createdAt":"2000-01-01T00:00:00.000Z","status":"todo"})");
  std::string id = str(task, "_id");
  EXPECT_NE(id, "x");
  EXPECT_EQ(str(task, "taskId"), id);
  EXPECT_EQ(str(task, "orgId"), org);
  EXPECT_FALSE(task.as_object().contains("companyId"));
  EXPECT_NE(str(task, "createdAt"), "2000-01-01T00:00:00.000Z");
  // Left without its closing brace so that each call can add further arguments or close the object
  // itself.
  const std::string tid = R"({"taskId":")" + id + "\"";
  // A null in the patch is stored as null rather than skipped. The taskId may be changed while
  // orgId and createdAt may not, and the task is still found by its _id afterwards.
  json::value updated = l.ok("projects_update_task_cmd", tid + R"(,"data":{"orgId":"o","createdAt":"c",)"
                                                                R"("projectId":null,"taskId":"renamed"}})");
  EXPECT_EQ(str(updated, "orgId"), org);
  EXPECT_EQ(str(updated, "createdAt"), str(task, "createdAt"));
  EXPECT_TRUE(updated.at("projectId").is_null());
  EXPECT_EQ(str(updated, "taskId"), "renamed");
  EXPECT_EQ(str(l.ok("projects_get_task_cmd", tid + "}"), "name"), "Plan");
  for (const char* bad : {"[]", R"("x")", "3", "null"})
    EXPECT_EQ(l.fail("projects_create_task_cmd", std::string(R"({"data":)") + bad + "}"), "Invalid task payload");
  EXPECT_EQ(l.fail("projects_update_task_cmd", tid + R"(,"data":[]})"), "Invalid task patch");
  EXPECT_EQ(l.fail("projects_delete_task_cmd", R"({"taskId":"absent"})"), "Task not found");
  // Reading an absent task succeeds with null, whereas deleting one is an error.
  EXPECT_TRUE(l.ok("projects_get_task_cmd", R"({"taskId":"absent"})").is_null());

  json::value project = create("project", R"({"name":"Launch","status":"planning","members":[]})");
  EXPECT_EQ(str(project, "projectId"), str(project, "_id"));
  const std::string input = R"({"input":{"projectId":")" + str(project, "_id") + R"(","userId":"u1"}})";
  EXPECT_EQ(text_of(l.ok("projects_add_member_to_project_cmd", input).at("members")), R"(["u1"])");
  // Adding the same user again succeeds and leaves a single entry, so the call can be repeated
  // without harm.
  EXPECT_EQ(text_of(l.ok("projects_add_member_to_project_cmd", input).at("members")), R"(["u1"])");

  l.sign_up("second@books.test", "Second Ltd");
  // The same bad patch gave "Invalid task patch" to the owner. Here the lookup has to fail first,
  // so that the reply tells another organisation nothing about the task.
  EXPECT_EQ(l.fail("projects_update_task_cmd", tid + R"(,"data":[]})"), "Task not found");
  EXPECT_EQ(l.fail("projects_delete_task_cmd", tid + "}"), "Task not found");
  EXPECT_TRUE(l.ok("projects_get_task_cmd", tid + "}").is_null());
  EXPECT_EQ(l.fail("projects_add_member_to_project_cmd", input), "Project not found");
  EXPECT_EQ(l.list("projects_get_tasks_for_current_org_cmd").size(), 0u);
  EXPECT_EQ(l.list("projects_get_projects_for_current_org_cmd").size(), 0u);
  // Deleting as the first owner succeeds, which also shows that the refused delete above left the
  // task in place.
  l.sign_in("owner@books.test");
  EXPECT_EQ(text_of(l.ok("projects_delete_task_cmd", tid + "}")), "true");
}

TEST_F(ProjectsTest, ListsOrderFilterAndLimit) {
  // Tasks b and d share a creation time, c has none, and x matches the filters but belongs to
  // another organisation. The ids of b's assignee and c's project are wrapped in $oid and must
  // compare equal to plain strings.
  l.put("tasks", with_org(R"([
    {"_id":"a","orgId":"{org}","createdAt":"2026-01-01T00:00:00.000Z","status":"todo","projectId":"p","dueDate":"2026-02-01T00:00:00.000Z","assignedTo":"u"},
    {"_id":"b","orgId":"{org}","createdAt":"2026-03-01T00:00:00.000Z","status":"Todo","assignedTo":{"$oid":"u"}},
    {"_id":"c","orgId":"{org}","status":"todo","projectId":{"$oid":"p"},"dueDate":"2026-01-05T00:00:00.000Z","assignedTo":"u"},
    {"_id":"d","orgId":"{org}","createdAt":"2026-03-01T00:00:00.000Z","status":"todo"},
    {"_id":"x","orgId":"other","createdAt":"2026-05-01T00:00:00.000Z","status":"todo","projectId":"p","assignedTo":"u"}])",
                          org));
  // Newest first: b and d tie and keep their stored order, a follows, and c comes last for want of
  // a creation time.
  EXPECT_EQ(ids(l.ok("projects_get_tasks_for_current_org_cmd")), "b d a c ");
  EXPECT_EQ(ids(l.ok("projects_get_tasks_for_current_org_cmd", R"({"limit":1})")), "b ");
  // A limit of 0 means no tasks, not an unlimited list.
  EXPECT_EQ(l.list("projects_get_tasks_for_current_org_cmd", R"({"limit":0})").size(), 0u);
  EXPECT_EQ(ids(l.ok("projects_get_tasks_by_org_cmd", R"({"orgId":")" + org + "\"}")), "b d a c ");
  EXPECT_EQ(ids(l.ok("projects_get_tasks_by_status_cmd", R"({"input":[")" + org + R"(","todo"]})")), "d a c ");
  EXPECT_EQ(ids(l.ok("projects_get_tasks_by_project_cmd", R"({"projectId":"p"})")), "a c ");
  // Tasks of an assignee go by due date, earliest first, with undated ones in front: b has none, c
  // is due on 5 January and a on 1 February. By creation time, a would come before c.
  EXPECT_EQ(ids(l.ok("projects_get_tasks_by_assigned_cmd", R"({"userId":"u"})")), "b c a ");
  EXPECT_EQ(l.fail("projects_get_tasks_by_org_cmd", R"({"orgId":"other"})"), "Forbidden");
  EXPECT_EQ(l.fail("projects_get_projects_by_status_cmd", R"({"input":{"orgId":"other","status":"x"}})"),
            "Forbidden");
  // An unreadable collection fails rather than reading as empty.
  l.corrupt("tasks");
  EXPECT_FALSE(l.fail("projects_get_tasks_for_current_org_cmd").empty());
  EXPECT_FALSE(l.fail("projects_get_tasks_by_assigned_cmd", R"({"userId":"u"})").empty());
}

TEST_F(ProjectsTest, AMigrationMovesOnlyTheCompanysExactStatus) {
  // Only a and d qualify, which gives the count of 2. Task d names its organisation in companyId
  // alone and still belongs to it, b differs in case, c has no status and x is another
  // organisation's.
  l.put("tasks", with_org(R"([{"_id":"a","orgId":"{org}","status":"todo"},{"_id":"b","orgId":"{org}","status":"Todo"},
    {"_id":"c","orgId":"{org}"},{"_id":"x","orgId":"other","status":"todo"},{"_id":"d","companyId":"{org}","status":"todo"}])",
                          org));
  EXPECT_EQ(text_of(l.ok("projects_migrate_task_statuses_cmd", R"({"input":["todo","review"]})")), R"({"modified":2})");
  EXPECT_EQ(statuses(), "a=review b=Todo c= x=todo d=review ");
  // The input is accepted with named fields too, and a status that no task has is a success with a
  // count of 0.
  EXPECT_EQ(text_of(l.ok("projects_migrate_task_statuses_cmd", R"({"input":{"fromStatus":"none","toStatus":"x"}})")),
            R"({"modified":0})");
  // A list one value short is turned away as invalid arguments, before the command itself can
  // report an error.
  EXPECT_TRUE(l.rejection("projects_migrate_task_statuses_cmd", R"({"input":["todo"]})").find("invalid args") !=
              std::string::npos);
  l.corrupt("tasks");
  EXPECT_FALSE(l.fail("projects_migrate_task_statuses_cmd", R"({"input":["todo","review"]})").empty());
}

TEST_F(ProjectsTest, TheBoardIsTheDefaultUntilSavedAndKeepsItsOwnKeys) {
  // Comparing with default_work_board() alone would let a changed default pass, so one column is
  // also written out in full.
  EXPECT_EQ(text_of(l.ok("projects_get_work_board_config_cmd")), text_of(json::value(default_work_board())));
  EXPECT_EQ(text_of(default_work_board().at("taskColumns").at(3)),
            R"({"category":"done","color":"#0AA775","id":"done","label":"Done"})");
  // Only projectColumns is saved here, so taskColumns must still read as the default. The caller's
  // _id, orgId and companyId are not taken over.
  json::value saved = l.ok("projects_save_work_board_config_cmd",
                           R"({"data":{"projectColumns":[{"id":"p","label":"P","color":"#000000","category":"active"}],)"
                           R"("_id":"mine","orgId":"other","companyId":"other","createdAt":"c"}})");
  EXPECT_EQ(str(saved, "orgId"), org);
  EXPECT_NE(str(saved, "_id"), "mine");
  EXPECT_FALSE(saved.as_object().contains("companyId"));
  json::value board = l.ok("projects_get_work_board_config_cmd");
  EXPECT_EQ(text_of(board.at("taskColumns")), text_of(default_work_board().at("taskColumns")));
  EXPECT_EQ(board.at("projectColumns").as_array().size(), 1u);
  // The second save updates the same document: it keeps the _id and createdAt of the first, and
  // the project columns it doesn't mention. An empty list counts as saved and does not bring back
  // the default columns.
  l.ok("projects_save_work_board_config_cmd", R"({"data":{"taskColumns":[],"_id":"again","createdAt":"c2"}})");
  auto stored = l.docs("work_board_config");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(str(stored[0], "_id"), str(saved, "_id"));
  EXPECT_EQ(str(stored[0], "createdAt"), str(saved, "createdAt"));
  board = l.ok("projects_get_work_board_config_cmd");
  EXPECT_EQ(text_of(board.at("taskColumns")), "[]");
  EXPECT_EQ(board.at("projectColumns").as_array().size(), 1u);
  EXPECT_EQ(l.fail("projects_save_work_board_config_cmd", R"({"data":[]})"), "Invalid board config");

  l.sign_up("second@books.test", "Second Ltd");
  EXPECT_EQ(text_of(l.ok("projects_get_work_board_config_cmd")), text_of(json::value(default_work_board())));
}

TEST_F(ProjectsTest, OnlyTheOwnerChangesTheBoard) {
  // The member belongs to the owner's organisation, so the refusal comes from the role alone.
  // Reading the board stays open to members.
  l.sign_in_linked_member({.email = "till@books.test", .password = "till password", .firstName = "Tia"}, org);
  EXPECT_EQ(l.fail("projects_save_work_board_config_cmd", R"({"data":{"taskColumns":[]}})"),
            "Only the organisation owner can perform this action");
  EXPECT_TRUE(l.docs("work_board_config").empty());
  EXPECT_EQ(text_of(l.ok("projects_get_work_board_config_cmd")), text_of(json::value(default_work_board())));
}

TEST(TaskMembers, AUserDocumentBecomesAMember) {
  // The rows fix which field wins. An id of 7 is no string, so _id is taken, and clerkId is passed
  // over. The name falls back to the email and then to the id. In the fourth row metadata is 3,
  // yet its presence keeps publicMetadata from being read, so the name ends as "z".
  struct Case {
    const char* user;
    const char* member;
  } cases[] = {
      {R"({"id":"u1","email":"a@x","metadata":{"firstName":"Diz","lastName":"Vado"}})",
       R"({"email":"a@x","id":"u1","name":"Diz Vado"})"},
      {R"({"id":7,"clerkId":"c","_id":"o1","publicMetadata":{"first_name":"N"}})", R"({"email":"","id":"o1","name":"N"})"},
      {R"({"email_address":"e@x"})", R"({"email":"e@x","id":"","name":"e@x"})"},
      {R"({"id":{"$oid":"z"},"metadata":3,"publicMetadata":{"firstName":"N"}})", R"({"email":"","id":"z","name":"z"})"},
      {R"({"id":"u2","email":"t@x","firstName":"Tendai","lastName":"Moyo","fullName":"Tendai Moyo","metadata":{}})",
       R"({"email":"t@x","id":"u2","name":"Tendai Moyo"})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text_of(json::value(task_member_from_user(json::parse(c.user).value()))), c.member) << c.user;
}

}  // namespace
}  // namespace vk::projects
