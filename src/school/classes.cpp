/*
 * Keeps the school classes of an organisation: listing, creating, changing and deleting them, and
 * filling a level from a table of ready-made classes. Each operation first resolves the school
 * session and works with the organisation it gives. Levels are normalised when they are stored or
 * shown, and a missing one counts as primary unless the school's settings supply another for a new
 * class. Changes to an existing class and template runs go through an `Intent` that is committed
 * at the end, while deleting is refused as long as students still name the class.
 */
#include "school/classes.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/unicode.hpp"
#include "json/amounts.hpp"
#include "school/common.hpp"
#include "school/levels.hpp"
#include "school/settings.hpp"
#include "doc_writes/writes.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/intent.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::school {

namespace {

// The organisation's students whose classId names the class.
Result<std::size_t> students_in_class(const store::AppState& app, std::string_view org, std::string_view class_id) {
  auto docs = store::read_docs_shared(app, kStudents);
  if (!docs) return std::move(docs).take_error();
  std::size_t count = 0;
  for (const auto& d : **docs) {
    if (!store::doc_in_org(d, org)) continue;
    const json::value* cid = json::find(d, "classId");
    // A `classId` that gives no id text compares unequal to any class, so such a student is not
    // counted.
    if (cid && store::record_id_text(*cid) == class_id) ++count;
  }
  return count;
}

}  // namespace

// The level of a row is compared directly with a normalised level, so it must be spelled the way
// `normalize_education_level` returns it. The name decides whether a class already exists: after
// renaming a row, organisations holding the old name would get the new one as an extra class.
const ClassTemplate CLASS_TEMPLATES[18] = {
    {"primary", "Grade 1 Blue", "Grade 1", 350},
    {"primary", "Grade 2 Blue", "Grade 2", 380},
    {"primary", "Grade 3 Blue", "Grade 3", 400},
    {"primary", "Grade 4 Blue", "Grade 4", 420},
    {"primary", "Grade 5 Blue", "Grade 5", 450},
    {"primary", "Grade 6 Blue", "Grade 6", 480},
    {"primary", "Grade 7 Blue", "Grade 7", 500},
    {"high_school", "Form 1A", "Form 1", 550},
    {"high_school", "Form 2A", "Form 2", 580},
    {"high_school", "Form 3 Sciences", "Form 3", 620},
    {"high_school", "Form 4 Sciences", "Form 4", 650},
    {"high_school", "Lower 6 Arts", "Lower 6", 720},
    {"high_school", "Upper 6 Sciences", "Upper 6", 750},
    {"tertiary", "Diploma IT — Year 1", "Year 1", 1200},
    {"tertiary", "Diploma Business — Year 1", "Year 1", 1100},
    {"tertiary", "BSc Computer Science — Y1", "Year 1", 1800},
    {"tertiary", "BSc Accounting — Y2", "Year 2", 1950},
    {"tertiary", "MBA — Semester 1", "Semester 1", 2500},
};

namespace {

constexpr const char* kNotFound = "Class not found";

// Gives the stored text as it stands, with only a missing level read as primary; `class_level` is
// the normalised form.
std::string_view level_key(const json::value& cls) { return text_member(cls, "educationLevel").value_or("primary"); }

}  // namespace

std::string class_level(const json::value& cls) {
  return normalize_education_level(text_member(cls, "educationLevel"), "primary");
}

// Level first, then name, both compared as plain text: "Form 10" comes before "Form 2". A class
// without a name sorts first in its level.
bool compare_classes(const json::value& a, const json::value& b) {
  const std::string_view la = level_key(a), lb = level_key(b);
  if (la != lb) return la < lb;
  return text_member(a, "name").value_or("") < text_member(b, "name").value_or("");
}

std::string student_education_level(const json::value& student,
                                    const std::unordered_map<std::string, const json::value*>& classes_by_id) {
  std::optional<std::string_view> level;
  if (const json::value* cid = json::find(student, "classId"))
    if (auto id = store::record_id_text(*cid))
      if (auto it = classes_by_id.find(*id); it != classes_by_id.end()) level = text_member(*it->second, "educationLevel");
  // The student's own level is read last and so overrides the class's. With neither, the empty
  // level normalises to the "primary" default.
  if (auto own = text_member(student, "educationLevel")) level = own;
  return normalize_education_level(level, "primary");
}

Result<json::array> list_school_classes(const store::AppState& app, const auth::SessionState& session,
                                        const std::optional<std::string>& org_id,
                                        const std::optional<std::string>& level) {
  auto s = school_session(app, session, org_id);
  if (!s) return std::move(s).take_error();
  auto docs = store::list_org_docs(app, kClasses, s->org);
  if (!docs) return std::move(docs).take_error();
  // The filter looks at the stored level before it is normalised. Asking for primary therefore has
  // to accept classes with no level as well, while other levels need an exact match.
  json::array kept = store::filter_docs(std::move(*docs), [&](const json::value& c) {
    if (!level) return true;
    auto l = text_member(c, "educationLevel");
    if (*level == "primary") return !l || *l == "primary";
    return l && *l == *level;
  });
  json::array out;
  out.reserve(kept.size());
  for (const auto& c : kept) {
    json::value copy(c, boost::json::storage_ptr());
    // The level is filled in before the sort, so `compare_classes` works on the same normalised
    // levels that the caller sees.
    if (copy.is_object()) copy.get_object()["educationLevel"] = class_level(c);
    out.push_back(std::move(copy));
  }
  std::stable_sort(out.begin(), out.end(), compare_classes);
  return out;
}

Result<json::object> create_school_class(const store::AppState& app, const auth::SessionState& session,
                                         const json::value& input) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  if (!input.is_object()) return err("Invalid class payload");
  if (auto checked = json::check_amounts(input); !checked) return std::move(checked).take_error();
  // The settings are needed for the default level, so when they cannot be read no class is
  // created.
  auto settings = load_school_settings(app, s->org);
  if (!settings) return std::move(settings).take_error();
  auto id = store::try_new_object_id();
  if (!id) return std::move(id).take_error();

  // The input is copied whole, which keeps extra members. The id, owner, level and times are
  // assigned afterwards so that they replace anything sent under those keys.
  json::object cls(input.get_object(), boost::json::storage_ptr());
  drop_owner_keys(cls);
  cls["_id"] = *id;
  cls["orgId"] = s->org;
  // The fallback here is the school's own default level, unlike an update, which falls back to
  // "primary".
  cls["educationLevel"] = normalize_education_level(text_member(input, "educationLevel"), default_level_of(*settings));
  // One reading serves both times, so a new class starts with `createdAt` equal to `updatedAt`.
  const std::string now = store::now_iso();
  cls["createdAt"] = now;
  cls["updatedAt"] = now;

  auto written = store::append_doc(app, kClasses, cls);
  if (!written) return std::move(written).take_error();
  return cls;
}

Result<json::value> update_school_class(const store::AppState& app, const auth::SessionState& session,
                                        std::string_view class_id, const json::value& patch) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  if (!patch.is_object()) return err("Invalid class patch");
  if (auto checked = json::check_amounts(patch); !checked) return std::move(checked).take_error();
  auto docs = store::read_docs_shared(app, kClasses);
  if (!docs) return std::move(docs).take_error();
  // The position is valid only for this snapshot of the collection, so the same `docs` must be
  // used for the copy and for `put_at`.
  auto at = store::find_org_doc_index(store::SharedDocs{app, kClasses, **docs}, s->org, class_id);
  if (!at || !(**docs)[*at].is_object()) return err(kNotFound);
  json::value changed((**docs)[*at], boost::json::storage_ptr());  // out of the cache's arena
  json::object& cls = changed.get_object();
  for (const auto& [key, value] : patch.get_object()) {
    // Protected keys are passed over without an error, and the remaining members of the patch
    // still apply.
    if (key == "_id" || key == "orgId" || key == "companyId" || key == "createdAt") continue;
    // A level that is not text is treated as missing and becomes "primary". Other members are
    // stored as sent, so a null sets the member to null and does not remove it.
    if (key == "educationLevel")
      cls["educationLevel"] = normalize_education_level(
          value.is_string() ? std::optional<std::string_view>(value.get_string()) : std::nullopt, "primary");
    else
      cls[key] = value;
  }
  cls["updatedAt"] = store::now_iso();
  store::Intent intent;
  // This needs the snapshot that gave the position, so it has to come before the reset.
  doc_writes::put_at(app, intent, kClasses, **docs, *at, std::move(changed));
  docs->reset();  // nothing shared is held by the commit
  auto written = intent.commit(app);
  if (!written) return std::move(written).take_error();
  return json::value(nullptr);
}

Result<json::value> delete_school_class(const store::AppState& app, const auth::SessionState& session,
                                        std::string_view class_id) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  // A class its students still name stays: they would point at nothing and
  // their term fees would leave every figure.
  auto students = students_in_class(app, s->org, class_id);
  // If the students cannot be read the delete stops, since an unknown count must not pass for
  // zero.
  if (!students) return std::move(students).take_error();
  // The message follows the count: "Move its 1 student to another class first", but "its 3
  // students".
  if (*students > 0)
    return err("Move its " + std::to_string(*students) + (*students == 1 ? " student" : " students") +
               " to another class first");
  return delete_org_record(app, kClasses, s->org, class_id, kNotFound);
}

Result<json::object> create_classes_from_templates(const store::AppState& app, const auth::SessionState& session,
                                                   std::string_view level_text) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  // Normalised once, because the same text selects the templates, finds the existing classes and
  // is stored in the new ones.
  const std::string level = normalize_education_level(level_text, "primary");
  std::unordered_set<std::string> existing;
  {
    auto docs = store::read_docs_shared(app, kClasses);
    if (!docs) return std::move(docs).take_error();
    // Names are gathered in lower case and only within the chosen level, so "form 1a" blocks the
    // template "Form 1A", while the same name at another level does not. The block ends the hold
    // on the shared documents before the commit.
    for (const auto& d : **docs)
      if (store::doc_in_org(d, s->org) && level_key(d) == level)
        if (auto name = text_member(d, "name")) existing.insert(unicode::to_lower(*name));
  }

  const std::string now = store::now_iso();
  std::int64_t created = 0;
  store::Intent intent;
  for (const auto& t : CLASS_TEMPLATES) {
    // Because existing names are skipped, the call can be repeated: with "Form 1A" present, a high
    // school run adds the other five, and a second run adds none.
    if (t.level != level || existing.count(unicode::to_lower(t.name))) continue;
    auto id = store::try_new_object_id();
    // Classes are only collected in the intent so far, so leaving here writes none of them.
    if (!id) return std::move(id).take_error();
    json::object cls;
    cls["_id"] = *id;
    cls["orgId"] = s->org;
    cls["educationLevel"] = level;
    cls["name"] = t.name;
    cls["gradeLevel"] = t.grade_level;
    cls["feesPerTerm"] = t.fees_per_term;
    cls["createdAt"] = now;
    cls["updatedAt"] = now;
    intent.put(kClasses, std::move(cls));
    ++created;
  }
  // With nothing to add there is no commit, and the answer is a plain count of 0.
  if (created > 0) {
    auto written = intent.commit(app);
    if (!written) return std::move(written).take_error();
  }
  json::object out;
  out["created"] = created;
  return out;
}

}  // namespace vk::school
