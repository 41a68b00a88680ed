/*
 * Keeps the student records of an organisation in kStudents: lists, reads, creates, patches and
 * deletes them, and makes student numbers. Each call on a session first resolves it through
 * school_session, and the org it yields limits which records are seen. Creating reads the settings
 * for the default level and the class that classId names, then appends a new document. Updating
 * merges the input into a copy of the stored student and commits that copy through an Intent. The
 * list and both sort functions share one name order, on which the paging and search code relies.
 */
#include "school/students.hpp"

#include <unordered_set>

#include "core/unicode.hpp"
#include "school/common.hpp"
#include "school/levels.hpp"
#include "school/settings.hpp"
#include "school/terms.hpp"
#include "doc_writes/writes.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/intent.hpp"
#include "store/object_id.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::school {

namespace {

constexpr const char* kNotFound = "Student not found";
constexpr std::string_view kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr const char* kTrimmedTexts[] = {"guardianName", "guardianPhone", "guardianEmail", "notes"};

// Nullopt means the input has no such text, an empty string that the text was blank;
// create_student treats both as not given.
std::optional<std::string> trimmed_text(const json::value& input, std::string_view key) {
  auto t = text_member(input, key);
  if (!t) return std::nullopt;
  return unicode::trim(*t);
}

// The class that the input's classId names, when the organisation has it.
Result<std::optional<json::object>> linked_class(const store::AppState& app, std::string_view org,
                                                 const json::value& input) {
  const json::value* cid = json::find(input, "classId");
  auto id = cid ? store::record_id_text(*cid) : std::nullopt;
  // An input without a usable classId is a success with no class, so callers can tell it from a
  // failed read.
  if (!id) return std::optional<json::object>();
  return find_org_doc_by_id(app, kClasses, org, *id);
}


}  // namespace

namespace {

const store::Ordering kByName{{"lastName", store::KeyKind::Text, store::Direction::Ascending},
                              store::SortKey{"firstName", store::KeyKind::Text, store::Direction::Ascending}};

}  // namespace

void sort_students(json::array& students) { store::sort_docs(students, kByName); }
void sort_students(store::OrgDocs& students) { students.sort(kByName); }

std::string student_number_candidate(std::int64_t ms, int attempt, int yy) {
  // The attempt shifts the seed, so tries within the same millisecond start from different values.
  // For ms 0, attempt 0 and yy 25, y is 12345: 12345 % 9000 + 1000 is 4345 and 12345 % 24 is 9,
  // the letter K, which makes ST254345K.
  const std::uint64_t x = (static_cast<std::uint64_t>(ms) + static_cast<std::uint64_t>(attempt) * 7919u) *
                          1103515245u;  // signed arithmetic that wraps, done unsigned
  const auto y = static_cast<std::int64_t>(x + 12345u);
  // Negating after the cast to unsigned gives the right magnitude even for the smallest int64,
  // whose signed negation would overflow.
  const std::uint64_t g = y < 0 ? 0 - static_cast<std::uint64_t>(y) : static_cast<std::uint64_t>(y);
  std::string out = "ST";
  out += static_cast<char>('0' + yy / 10);
  out += static_cast<char>('0' + yy % 10);
  out += std::to_string(g % 9000 + 1000);
  out += kLetters[g % 24];
  return out;
}

Result<std::string> generate_student_number(const store::AppState& app, std::string_view org) {
  auto docs = store::list_org_docs(app, kStudents, org);
  if (!docs) return std::move(docs).take_error();
  std::unordered_set<std::string> taken;
  // Stored numbers are compared in upper case, as candidates are, so a stored st254345k still
  // blocks ST254345K.
  for (const auto& d : *docs)
    if (auto n = text_member(d, "studentNumber")) taken.insert(upper(*n));
  const int yy = static_cast<int>(utc_year(store::now_millis()) % 100);
  // The clock is read again on each try, so both the time and i vary the candidate; after 500
  // taken ones the caller gets an error.
  for (int i = 0; i < 500; ++i) {
    std::string candidate = student_number_candidate(store::now_millis(), i, yy);
    if (!taken.count(candidate)) return candidate;
  }
  return err("Could not generate a unique student number. Try again.");
}

Result<store::OrgDocs> list_students(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const std::optional<std::string>& status) {
  auto s = school_session(app, session, org_id);
  if (!s) return std::move(s).take_error();
  auto docs = store::view_org_docs(app, kStudents, s->org);
  if (!docs) return docs;
  // No status and "all" both keep every student.
  if (status && *status != "all")
    docs->keep_if([&](const json::value& d) { return store::member_text_equals(d, "status", *status); });
  docs->sort(kByName);
  return docs;
}

Result<json::value> get_student(const store::AppState& app, const auth::SessionState& session,
                                std::string_view student_id) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  auto found = find_org_doc_by_id(app, kStudents, s->org, student_id);
  if (!found) return std::move(found).take_error();
  if (!*found) return err(kNotFound);
  return json::value(std::move(**found));
}

Result<json::object> create_student(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& input) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  if (!input.is_object()) return err("Invalid student payload");
  auto settings = load_school_settings(app, s->org);
  if (!settings) return std::move(settings).take_error();
  const std::string def = default_level_of(*settings);
  auto given_class = text_member(input, "className");
  auto given_level = text_member(input, "educationLevel");

  auto cls = linked_class(app, s->org, input);
  if (!cls) return std::move(cls).take_error();
  std::optional<std::string> class_name;
  std::string level;
  if (*cls) {
    const json::value c(**cls);
    // A className in the input wins over the class's own name here; update_student does the
    // reverse.
    if (given_class) class_name = std::string(*given_class);
    else if (auto n = text_member(c, "name")) class_name = std::string(*n);
    auto cl = text_member(c, "educationLevel");
    // The class's own level text comes before the given one; if that text is not a level, the
    // settings' default is used, not the given level.
    level = normalize_education_level(cl ? cl : given_level, def);
  } else {
    if (given_class) class_name = std::string(*given_class);
    level = given_level ? std::string(*given_level) : def;
  }

  auto first = trimmed_text(input, "firstName");
  if (!first || first->empty()) return err("firstName is required");
  auto last = trimmed_text(input, "lastName");
  if (!last || last->empty()) return err("lastName is required");

  std::string number;
  // A blank number counts as not given, and one is generated instead.
  if (auto given = trimmed_text(input, "studentNumber"); given && !given->empty()) {
    number = upper(*given);
  } else {
    auto generated = generate_student_number(app, s->org);
    if (!generated) return std::move(generated).take_error();
    number = std::move(*generated);
  }
  auto id = store::try_new_object_id();
  if (!id) return std::move(id).take_error();

  json::object st;
  st["_id"] = *id;
  st["orgId"] = s->org;
  st["educationLevel"] = level;
  st["studentNumber"] = number;
  st["firstName"] = *first;
  st["lastName"] = *last;
  if (const json::value* cid = json::find(input, "classId")) st["classId"] = *cid;
  if (class_name) st["className"] = *class_name;
  for (const char* key : kTrimmedTexts)
    if (auto t = trimmed_text(input, key); t && !t->empty()) st[key] = *t;
  for (const char* key : {"dateOfBirth", "gender"})
    if (const json::value* v = json::find(input, key)) st[key] = *v;
  st["status"] = std::string(text_member(input, "status").value_or("active"));
  const std::string now = store::now_iso();
  st["createdAt"] = now;
  st["updatedAt"] = now;

  auto written = store::append_doc(app, kStudents, st);
  if (!written) return std::move(written).take_error();
  return st;
}

Result<json::value> update_student(const store::AppState& app, const auth::SessionState& session,
                                   std::string_view student_id, const json::value& input) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  if (!input.is_object()) return err("Invalid student patch");
  auto docs = store::read_docs_shared(app, kStudents);
  if (!docs) return std::move(docs).take_error();
  auto at = store::find_org_doc_index(store::SharedDocs{app, kStudents, **docs}, s->org, student_id);
  if (!at || !(**docs)[*at].is_object()) return err(kNotFound);

  // A working copy of the patch, so that its members can be replaced and cleaned before the merge.
  json::object set(input.get_object(), boost::json::storage_ptr());
  auto cls = linked_class(app, s->org, input);
  if (!cls) return std::move(cls).take_error();
  if (*cls) {
    const json::value c(**cls);
    // The linked class overrides a className or educationLevel sent in the same patch.
    if (auto n = text_member(c, "name")) set["className"] = *n;
    set["educationLevel"] = normalize_education_level(text_member(c, "educationLevel"), "primary");
  }
  if (auto* n = set.if_contains("studentNumber"); n && n->is_string())
    *n = upper(unicode::trim(n->get_string()));
  for (const char* key : {"firstName", "lastName", "className", "guardianName", "guardianPhone", "guardianEmail",
                          "notes"})
    if (auto* v = set.if_contains(key); v && v->is_string()) *v = unicode::trim(v->get_string());
  set["updatedAt"] = store::now_iso();

  json::value changed((**docs)[*at], boost::json::storage_ptr());  // out of the cache's arena
  json::object& stored = changed.get_object();
  for (const auto& [key, value] : set) {
    // These identify the record and its owner and keep their stored values whatever the patch
    // says; members the patch leaves out stay as they were.
    if (key == "_id" || key == "orgId" || key == "companyId" || key == "createdAt") continue;
    stored[key] = value;
  }
  store::Intent intent;
  // put_at needs the list and the index, so it must come before the reset below; changed is given
  // away here, so stored must not be used afterwards.
  doc_writes::put_at(app, intent, kStudents, **docs, *at, std::move(changed));
  docs->reset();  // nothing shared is held by the commit
  auto written = intent.commit(app);
  if (!written) return std::move(written).take_error();
  return json::value(nullptr);
}

Result<json::value> delete_student(const store::AppState& app, const auth::SessionState& session,
                                   std::string_view student_id) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  return delete_org_record(app, kStudents, s->org, student_id, kNotFound);
}

}  // namespace vk::school
