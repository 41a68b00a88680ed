/*
 * Keeps a company's override files in the store: one project document groups them, and each change
 * of a file saves its earlier content as a version. The public functions that touch the store
 * first get the company from the session guard, then find the project, then match files by
 * company, project and path. Reads use shared lists, so changes are made in copies and written
 * through an intent. Only ensuring the project or saving a file creates a project; reading,
 * listing and deleting treat a missing one as having no files.
 */
#include "overrides/files.hpp"

#include "auth/guards.hpp"
#include "core/unicode.hpp"
#include "doc_writes/writes.hpp"
#include "json/copy_kept.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/intent.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::overrides {

namespace {

// The three collections are tied by ids: a file names its project in `projectId`, and a version
// names both its project and its file in `fileId`.
constexpr const char* kProjects = "company_projects";
constexpr const char* kFiles = "company_files";
constexpr const char* kVersions = "company_file_versions";

// The fallback stands in only for a missing or non-text member; a stored empty text is returned as
// it is.
std::string text_or(const json::value& doc, std::string_view key, std::string_view fallback) {
  const auto* t = json::find_string(doc, key);
  return t ? std::string(*t) : std::string(fallback);
}

// A document of the company: its companyId, with no orgId of another
// organisation beside it.
bool of_company(const json::value& doc, std::string_view company) {
  return store::member_text_equals(doc, "companyId", company) && !store::names_two_orgs(doc);
}

// The company's project id: the first project of the company whose id reads
// as a record id.
std::optional<std::string> project_in(const json::array& projects, std::string_view company) {
  for (const auto& p : projects) {
    if (!of_company(p, company) || !store::member_text_equals(p, "type", "overrides")) continue;
    if (auto id = store::doc_id(p)) return id;
  }
  return std::nullopt;
}

// There are three outcomes: an error when the read fails, an empty optional when the company has
// no project, or the id. The id is an owned string, so it outlives the shared list released on
// return.
Result<std::optional<std::string>> find_project(const AppState& app, std::string_view company) {
  auto projects = store::read_docs_shared(app, kProjects);
  if (!projects) return std::move(projects).take_error();
  return project_in(**projects, company);
}

// The one test of which file is meant, shared by get, upsert and delete, so that all three agree.
// The path is compared as given, with no clean-up here.
bool is_file(const json::value& doc, std::string_view company, std::string_view project, std::string_view path) {
  return of_company(doc, company) && store::member_text_equals(doc, "projectId", project) &&
         store::member_text_equals(doc, "path", path);
}

// Members missing from the document are filled in. One without a text `updatedAt` shows the time
// of this read, so two reads can give different times.
json::object file_view(const json::value& doc) {
  json::object v;
  v["content"] = text_or(doc, "content", "");
  v["contentType"] = text_or(doc, "contentType", "text/plain");
  v["path"] = text_or(doc, "path", "");
  const auto* updated = json::find_string(doc, "updatedAt");
  v["updatedAt"] = updated ? std::string(*updated) : store::now_iso();
  return v;
}

// A null file is how the reply says that there is no such override.
json::object reply_with_file(json::value file) {
  json::object out;
  out["file"] = std::move(file);
  return out;
}

// Must be given the file before it is edited, since it copies the content out of it. `createdAt`
// and `createdBy` tell when and by whom that content was replaced, not who wrote it.
json::object version_of(const json::value& file, std::string_view company, std::string_view project,
                        const std::string& now, const std::string& user) {
  json::object v;
  v["_id"] = store::new_object_id();
  v["companyId"] = company;
  v["projectId"] = project;
  v["fileId"] = text_or(file, "_id", "");
  v["path"] = text_or(file, "path", "");
  v["content"] = text_or(file, "content", "");
  v["contentType"] = text_or(file, "contentType", "text/plain");
  v["createdAt"] = now;
  v["createdBy"] = user;
  return v;
}

// The company's overrides project, made now.
json::object new_project(const std::string& id, std::string_view company, const std::string& now) {
  json::object p;
  p["_id"] = id;
  p["companyId"] = company;
  p["type"] = "overrides";
  p["name"] = "Overrides";
  p["createdAt"] = now;
  p["updatedAt"] = now;
  return p;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a short text, such
  // as the four characters of "a.md" against ".json".
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// Lower-casing first makes "Menu.HBS" a Handlebars template. Only the end of the path counts, so
// "menu.json.bak" is text/plain.
std::string content_type_for_path(std::string_view path) {
  std::string p = unicode::ascii_lower(path);
  if (ends_with(p, ".json")) return "application/json";
  if (ends_with(p, ".md")) return "text/markdown";
  if (ends_with(p, ".hbs")) return "text/x-handlebars-template";
  return "text/plain";
}

Result<json::value> ensure_override_project(const AppState& app, const SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto found = find_project(app, ctx->companyId);
  if (!found) return std::move(found).take_error();
  json::object ref;
  // An existing project is answered without a write, so repeated calls give the same id and add no
  // second project.
  if (*found) {
    ref["projectId"] = **found;
    return json::value(std::move(ref));
  }
  std::string id = store::new_object_id();
  store::Intent intent;
  intent.put(kProjects, new_project(id, ctx->companyId, store::now_iso()));
  // The new id is answered only once the project is stored; a failed commit returns the error
  // instead.
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  ref["projectId"] = id;
  return json::value(std::move(ref));
}

Result<json::value> get_override_file(const AppState& app, const SessionState& session, std::string_view path) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto project = find_project(app, ctx->companyId);
  if (!project) return std::move(project).take_error();
  // No project and no matching file give the same answer, a null file, and neither is an error.
  if (!*project) return json::value(reply_with_file(nullptr));
  auto files = store::read_docs_shared(app, kFiles);
  if (!files) return std::move(files).take_error();
  for (const auto& f : **files)
    if (is_file(f, ctx->companyId, **project, path)) return json::value(reply_with_file(file_view(f)));
  return json::value(reply_with_file(nullptr));
}

Result<json::value> list_override_files(const AppState& app, const SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto project = find_project(app, ctx->companyId);
  if (!project) return std::move(project).take_error();
  json::array summaries;
  if (*project) {
    auto files = store::read_docs_shared(app, kFiles);
    if (!files) return std::move(files).take_error();
    // The shared list must not be reordered, so the company's files are copied out before the sort
    // by path.
    json::array mine = json::copy_kept(**files, [&](const json::value& f) {
      return of_company(f, ctx->companyId) && store::member_text_equals(f, "projectId", **project);
    });
    store::sort_docs(mine, "path", store::KeyKind::Text, store::Direction::Ascending);
    for (const auto& f : mine) summaries.push_back(store::override_file_summary(f));
  }
  json::object out;
  out["files"] = std::move(summaries);
  return json::value(std::move(out));
}

// Replaces the first file that matches the path or creates one, and answers null on success. Each
// replacement adds a version, even when the new content equals the old; a first save adds none.
// Every read comes before the commit, so a failed read leaves nothing half written.
Result<json::value> upsert_override_file(const AppState& app, const SessionState& session, std::string_view path,
                                         std::string_view content, const std::optional<std::string>& content_type) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  const std::string& user = ctx->account.id;
  std::string now = store::now_iso();
  // The project (made when missing), the file and its earlier version are
  // decided first and written through one intent: a crash never leaves a
  // file without its project or a version without its file's change.
  store::Intent intent;
  auto projects = store::read_docs_shared(app, kProjects);
  // The store's own message is passed on; the fixed text is used only when that message is empty.
  if (!projects) return err(projects.error().empty() ? "Failed to ensure overrides project" : projects.error());
  std::string project;
  // Searches the list already in hand rather than calling find_project, because the loop below
  // needs the project's position in that same list to update it.
  if (auto id = project_in(**projects, ctx->companyId)) {
    project = *id;
    for (std::size_t i = 0; i < (*projects)->size(); ++i)
      if (const json::value& stored = (**projects)[i]; store::doc_id(stored) == project && stored.is_object()) {
        json::value p(stored, boost::json::storage_ptr());  // out of the cache's arena
        p.get_object()["updatedAt"] = store::now_iso();
        doc_writes::put_at(app, intent, kProjects, **projects, i, std::move(p));
        break;
      }
  } else {
    project = store::new_object_id();
    intent.put(kProjects, new_project(project, ctx->companyId, now));
  }
  // The list can be let go here because `project` is an owned string and nothing later looks into
  // the list.
  projects->reset();

  auto shared_files = store::read_docs_shared(app, kFiles);
  if (!shared_files) return std::move(shared_files).take_error();
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < (*shared_files)->size(); ++i)
    if (is_file((**shared_files)[i], ctx->companyId, project, path)) {
      found = i;
      break;
    }
  // A file stored without an id is changed where it stands, in a copy of
  // the whole list; any other file is put by itself.
  json::array files;
  json::value one;
  // Points at `one` or into `files`, whichever copy is to be edited. The write step further down
  // compares it with &one to choose between putting one document and replacing the list.
  json::value* existing = nullptr;
  if (found && store::doc_id((**shared_files)[*found])) {
    one = json::value((**shared_files)[*found], boost::json::storage_ptr());
    existing = &one;
  } else if (found) {
    for (const auto& f : **shared_files) files.push_back(json::value(f, boost::json::storage_ptr()));
    // Taken only after the list is fully copied, since a push_back can move the elements and leave
    // the pointer dangling.
    existing = &files[*found];
  }
  // Only an absent type is derived from the path; a given one is used as it is. The old type is
  // not consulted: saving "notes.txt", stored as text/markdown, without a type turns it into
  // text/plain.
  std::string type = content_type ? *content_type : content_type_for_path(path);
  if (existing) {
    // Has to stand before the assignments below, or the version would hold the new content and the
    // old would be lost.
    intent.put(kVersions, version_of(*existing, ctx->companyId, project, now, user));
    json::object& f = existing->get_object();
    f["content"] = content;
    f["contentType"] = type;
    f["updatedAt"] = store::now_iso();
    f["updatedBy"] = user;
    if (existing == &one) doc_writes::put_at(app, intent, kFiles, **shared_files, *found, std::move(one));
    else intent.replace(kFiles, std::move(files));
  } else {
    json::object f;
    f["_id"] = store::new_object_id();
    f["companyId"] = ctx->companyId;
    f["projectId"] = project;
    f["path"] = path;
    f["content"] = content;
    f["contentType"] = type;
    f["createdAt"] = now;
    f["updatedAt"] = now;
    f["updatedBy"] = user;
    intent.put(kFiles, std::move(f));
  }
  shared_files->reset();  // nothing shared is held by the commit
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return json::value(nullptr);
}

// Deleting a file that does not exist, or in a company without a project, succeeds with null. The
// test is is_file, as in reading, and the versions saved earlier are not touched.
Result<json::value> delete_override_file(const AppState& app, const SessionState& session, std::string_view path) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto project = find_project(app, ctx->companyId);
  if (!project) return std::move(project).take_error();
  if (!*project) return json::value(nullptr);
  auto files = store::read_docs_shared(app, kFiles);
  if (!files) return std::move(files).take_error();
  store::Intent intent;
  // The test reads the project id and company by reference, while the list is still held; the list
  // is released only after the removal has been staged.
  doc_writes::remove_where(intent, kFiles, **files,
                           [&](const json::value& f) { return is_file(f, ctx->companyId, **project, path); });
  files->reset();
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return json::value(nullptr);
}

// Never reports an error: a failed session check, a failed read and a missing file all lead to the
// default content.
json::value resolve_override_or_default(const AppState& app, const SessionState& session, std::string_view path,
                                        std::string_view default_content) {
  json::object out;
  auto got = get_override_file(app, session, path);
  // `file` and `content` point into `got`, which therefore has to live until the text has been
  // copied into the reply.
  const json::value* file = got ? json::find(*got, "file") : nullptr;
  const auto* content = file && file->is_object() ? json::find_string(*file, "content") : nullptr;
  // The choice rests on whether a text is there, not on its length, so an override saved as empty
  // text wins over the default and is marked "override".
  out["content"] = content ? std::string_view(*content) : default_content;
  out["source"] = content ? "override" : "default";
  return out;
}

}  // namespace vk::overrides
