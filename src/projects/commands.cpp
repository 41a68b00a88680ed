// projects_* commands: tasks, projects, their lists, the work board's
// columns, status migrations and project members. Each binds `app`,
// `session`, then its own arguments in order, calls one service and replies
// in the envelope.
#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"
#include "bridge/records.hpp"
#include "projects/board.hpp"
#include "projects/items.hpp"
#include "projects/lists.hpp"
#include "projects/pages.hpp"
#include "projects/status.hpp"
#include "store/time.hpp"

namespace vk::projects {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

namespace {

// create, update, delete and get of one kind: "projects_{verb}_{noun}_cmd".
void register_items(bridge::Registry& r, const ItemKind& kind, const std::string& noun) {
  // Item handlers capture this string by value, so they own the argument name after this function
  // returns. `kind` is captured by reference instead, so it has to outlive the registry. The kTask
  // and kProject constants passed below do, being namespace-scope objects. With noun "task" the
  // names run from projects_create_task_cmd to projects_get_task_cmd, and the id argument is
  // "taskId".
  const std::string id_key(kind.id_key);
  // Create binds no id: create_item strips the ids the page sends and the store names the new
  // record.
  r.add("projects_create_" + noun + "_cmd", [&kind](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_item(s.app, s.session, kind, data)));
  });
  r.add("projects_update_" + noun + "_cmd", [&kind, id_key](Call& c) {
    auto s = bind_states(c);
    auto id = c.text(id_key);
    auto data = c.value("data");
    c.reply(envelope(update_item(s.app, s.session, kind, id, data)));
  });
  r.add("projects_delete_" + noun + "_cmd", [&kind, id_key](Call& c) {
    auto s = bind_states(c);
    auto id = c.text(id_key);
    c.reply(envelope(delete_item(s.app, s.session, kind, id)));
  });
  // An id the company does not have is answered with null here, while update and delete answer it
  // with the kind's not-found error.
  r.add("projects_get_" + noun + "_cmd", [&kind, id_key](Call& c) {
    auto s = bind_states(c);
    auto id = c.text(id_key);
    c.reply(envelope(get_item(s.app, s.session, kind, id)));
  });
}

// The lists of one kind ("tasks" or "projects").
void register_lists(bridge::Registry& r, const ItemKind& kind, std::uint64_t default_limit) {
  // The collection name is also part of the command names: "tasks" gives
  // projects_get_tasks_for_current_org_cmd. Renaming a collection would therefore rename the
  // commands the page calls.
  const std::string plural(kind.collection);
  r.add("projects_get_" + plural + "_for_current_org_cmd", [&kind, default_limit](Call& c) {
    auto s = bind_states(c);
    // The default fills in for an absent limit only. A limit of 0 is a value, so it reaches
    // list_recent as 0 and keeps no rows.
    auto limit = c.opt_uint("limit").value_or(default_limit);
    c.reply(envelope(list_recent(s.app, s.session, kind, limit)));
  });
  r.add("projects_get_" + plural + "_by_org_cmd", [&kind](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    c.reply(envelope(list_by_org(s.app, s.session, kind, org)));
  });
}

// The two status lists take one `input` record whose type differs per kind, so they are written
// out here. The project and assignee lists take a single id and no company, because their services
// use the session's company.
void register_status_lists(bridge::Registry& r) {
  r.add("projects_get_tasks_by_status_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.record<bridge::TasksByStatusInput>("input");
    c.reply(envelope(list_by_status(s.app, s.session, kTask, input.orgId, input.status)));
  });
  r.add("projects_get_projects_by_status_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.record<bridge::ProjectsByStatusInput>("input");
    c.reply(envelope(list_by_status(s.app, s.session, kProject, input.orgId, input.status)));
  });
  r.add("projects_get_tasks_by_project_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("projectId");
    c.reply(envelope(list_tasks_by_project(s.app, s.session, id)));
  });
  r.add("projects_get_tasks_by_assigned_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("userId");
    c.reply(envelope(list_tasks_by_assignee(s.app, s.session, id)));
  });
}

void register_board(bridge::Registry& r) {
  r.add("projects_get_work_board_config_cmd", [](Call& c) {
    auto s = bind_states(c);
    c.reply(envelope(get_work_board_config(s.app, s.session)));
  });
  r.add("projects_save_work_board_config_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(save_work_board_config(s.app, s.session, data)));
  });
  // One handler body serves both migrations. `from` is a fresh string in each pass and is captured
  // by value, so the first command keeps "tasks" and the second "projects".
  for (const auto& [name, collection] : {std::pair{"projects_migrate_task_statuses_cmd", "tasks"},
                                         std::pair{"projects_migrate_project_statuses_cmd", "projects"}}) {
    std::string from(collection);
    r.add(name, [from](Call& c) {
      auto s = bind_states(c);
      auto input = c.record<bridge::StatusMigrationInput>("input");
      c.reply(envelope(migrate_statuses(s.app, s.session, from, input)));
    });
  }
  r.add("projects_add_member_to_project_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.record<bridge::AddMemberToProjectInput>("input");
    c.reply(envelope(add_project_member(s.app, s.session, input)));
  });
  r.add("projects_get_org_members_for_tasks_cmd", [](Call& c) {
    auto s = bind_states(c);
    c.reply(envelope(list_task_members(s.app, s.session)));
  });
}

// The Tasks and Projects tables one page at a time, with the figures over every record.
void register_pages(bridge::Registry& r) {
  r.add("projects_get_tasks_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    // A missing search becomes empty text and a missing status becomes "all", which switches the
    // status filter off. The clock is read once per call, so every task on the page is judged
    // overdue against the same instant.
    TaskQuery query{c.opt_text("search").value_or(""), c.opt_text("status").value_or("all"), {}, store::now_millis()};
    // Paging is read after search and status, which keeps the arguments bound in their order. The
    // empty `{}` in the initializer only holds the place until this value is set.
    const store::PageAt paging = bridge::page_at(c);
    query.at = paging;
    c.reply(envelope(tasks_page(s.app, s.session, query)));
  });
  r.add("projects_get_projects_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Projects have neither a status filter nor an overdue figure, so this query needs just the
    // search and the page.
    ProjectQuery query{c.opt_text("search").value_or(""), {}};
    const store::PageAt paging = bridge::page_at(c);
    query.at = paging;
    c.reply(envelope(projects_page(s.app, s.session, query)));
  });
}

}  // namespace

// The order of these calls does not affect what a command does, but the names must stay distinct
// across the helpers, since several are assembled from a noun or a collection. The result is 24
// commands: 2 pages, 8 for items, 4 lists, 4 by status, project or assignee, and 6 from
// register_board.
void register_commands(bridge::Registry& r) {
  register_pages(r);
  register_items(r, kTask, "task");
  register_items(r, kProject, "project");
  register_lists(r, kTask, kTaskListLimit);
  register_lists(r, kProject, kProjectListLimit);
  register_status_lists(r);
  register_board(r);
}

}  // namespace vk::projects
