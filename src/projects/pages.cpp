/*
 * Answers the paged tables by loading every task and project of the company, newest first, and
 * joining the two in memory. For tasks, the figures and chart counts are gathered before the
 * search and status filter removes anything, so they describe the whole company while the rows
 * describe the query. Paging comes last, and the joined values, a project's name or its task
 * count, are added just to the rows of the page returned.
 */
#include "projects/pages.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "projects/items.hpp"
#include "projects/lists.hpp"
#include "store/docs.hpp"
#include "store/page_values.hpp"
#include "store/search.hpp"

namespace vk::projects {

namespace {

// Passed as the limit to list_recent so that it cuts nothing; the counts would be wrong on a
// shortened list.
constexpr std::uint64_t kEvery = std::numeric_limits<std::uint64_t>::max();

// The view points into the document, so it must not outlive it. A missing member and one that is
// not a string both read as empty.
std::string_view text_of(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  return s ? std::string_view(*s) : std::string_view();
}

// Returns empty text for a missing or unusable id, which callers test as "no id".
std::string id_of(const json::value& doc, std::string_view key) {
  const json::value* v = json::find(doc, key);
  return v ? store::record_id_text(*v).value_or("") : std::string();
}

// The id a page gives an item: its own id member, else its `_id`.
std::string item_id(const json::value& doc, std::string_view own) {
  std::string id = id_of(doc, own);
  return id.empty() ? id_of(doc, "_id") : id;
}

// A project's name by either of its ids, the first project in list order
// winning; "—" for an unknown id or a project without a name.
class ProjectNames {
 public:
  // The map stores views of the names, so the project documents must stay alive and unchanged
  // while this object is used. Both ids lead to the same name, and try_emplace leaves an id that
  // is already taken with its earlier project.
  explicit ProjectNames(const store::OrgDocs& projects) {
    for (const auto& p : projects) {
      const std::string_view name = text_of(p, "name");
      for (const char* key : {"projectId", "_id"})
        if (std::string id = id_of(p, key); !id.empty()) names_.try_emplace(std::move(id), name);
    }
  }
  std::string of(const std::string& id) const {
    auto at = names_.find(id);
    return at == names_.end() || at->second.empty() ? std::string("—") : std::string(at->second);
  }

 private:
  std::unordered_map<std::string, std::string_view> names_;
};

// A done task, or one with no due date or an unreadable one, is not overdue. The comparison is
// strict: a due time of 1000 is late at 1001 but not at 1000.
bool overdue(const json::value& task, std::int64_t now_ms) {
  if (text_of(task, "dueDate").empty() || text_of(task, "status") == "done") return false;
  auto due = store::page_time(json::find(task, "dueDate"));
  return due && *due < now_ms;
}

}  // namespace

Result<json::object> tasks_page(const store::AppState& app, const auth::SessionState& session,
                                const TaskQuery& query) {
  auto projects = list_recent(app, session, kProject, kEvery);
  if (!projects) return std::move(projects).take_error();
  auto tasks = list_recent(app, session, kTask, kEvery);
  if (!tasks) return std::move(tasks).take_error();
  const ProjectNames names(*projects);

  std::uint64_t active = 0, in_progress = 0, completed = 0, late = 0;
  // A comparison adds 1 when true and 0 when false; the task counters below work the same way.
  for (const auto& p : *projects) active += text_of(p, "status") == "active";
  json::object by_status;
  std::vector<std::pair<std::string, std::uint64_t>> per_project;
  std::unordered_map<std::string, std::size_t> project_at;
  for (const auto& t : *tasks) {
    const std::string_view status = text_of(t, "status");
    in_progress += status == "in_progress";
    completed += status == "done";
    late += overdue(t, query.now_ms);
    const std::string key(status.empty() ? std::string_view("todo") : status);
    auto& n = by_status[key];
    // A status seen for the first time has just been inserted as null, so it starts from 0 and
    // becomes 1; the next task finds an unsigned 1 and makes it 2.
    n = (n.is_uint64() ? n.get_uint64() : 0) + 1;
    const std::string project = id_of(t, "projectId");
    std::string name = project.empty() ? std::string("No project") : names.of(project);
    // Groups by name, not id, so projects sharing a name share one entry. The map holds a position
    // in per_project, which stays valid as the vector grows. Tasks of A, B, A give A position 0, B
    // position 1 and counts 2 and 1. The name is copied into the map first, so it can be moved
    // afterwards.
    auto [at, fresh] = project_at.try_emplace(name, per_project.size());
    if (fresh) per_project.emplace_back(std::move(name), 0);
    per_project[at->second].second += 1;
  }
  // Ties keep the order in which the names were first met: A 2, B 5, C 2 becomes B, A, C. Sorting
  // makes the positions in project_at stale, so it must come after the counting loop.
  std::stable_sort(per_project.begin(), per_project.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  json::array by_project;
  for (std::size_t i = 0; i < per_project.size() && i < 8; ++i)
    by_project.push_back(json::array{json::value(per_project[i].first), json::value(per_project[i].second)});

  json::object figures;
  figures["projects"] = static_cast<std::uint64_t>(projects->size());
  figures["activeProjects"] = active;
  // Has to be read before keep_if below shrinks the list.
  figures["tasks"] = static_cast<std::uint64_t>(tasks->size());
  figures["inProgress"] = in_progress;
  figures["completed"] = completed;
  figures["overdue"] = late;

  const store::Search search(query.search);
  tasks->keep_if([&](const json::value& t) {
    // Any status but "all" must equal the stored text, so a task without a status is kept only
    // under "all".
    if (query.status != "all") {
      const auto* status = json::find_string(t, "status");
      if (!status || *status != query.status) return false;
    }
    const std::string project = id_of(t, "projectId");
    const std::string project_name = project.empty() ? std::string("—") : names.of(project);
    return search.finds({text_of(t, "name"), text_of(t, "description"), project_name});
  });
  json::object out = store::page_of(*tasks, query.at);
  for (json::value& row : out["rows"].get_array()) {
    if (!row.is_object()) continue;
    const std::string project = id_of(row, "projectId");
    row.get_object()["projectName"] = project.empty() ? std::string("—") : names.of(project);
  }
  out["figures"] = std::move(figures);
  out["byStatus"] = std::move(by_status);
  out["byProject"] = std::move(by_project);
  return out;
}

Result<json::object> projects_page(const store::AppState& app, const auth::SessionState& session,
                                   const ProjectQuery& query) {
  auto projects = list_recent(app, session, kProject, kEvery);
  if (!projects) return std::move(projects).take_error();
  auto tasks = list_recent(app, session, kTask, kEvery);
  if (!tasks) return std::move(tasks).take_error();
  std::unordered_map<std::string, std::uint64_t> counts;
  // Counts are taken over the whole task list, so the project search does not change them.
  for (const auto& t : *tasks)
    if (std::string p = id_of(t, "projectId"); !p.empty()) counts[p] += 1;
  const store::Search search(query.search);
  projects->keep_if([&](const json::value& p) { return search.finds({text_of(p, "name"), text_of(p, "description")}); });
  json::object out = store::page_of(*projects, query.at);
  for (json::value& row : out["rows"].get_array()) {
    if (!row.is_object()) continue;
    // A row is looked up under one id, its projectId or else its `_id`, and shows 0 when no task
    // names that id.
    auto at = counts.find(item_id(row, "projectId"));
    row.get_object()["taskCount"] = at == counts.end() ? std::uint64_t{0} : at->second;
  }
  return out;
}

}  // namespace vk::projects
