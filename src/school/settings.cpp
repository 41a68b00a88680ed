/*
 * Reads and saves the settings document an organisation has in kSettings. A read goes through
 * load_school_settings, which takes the first document found, or builds defaults, and cleans the
 * levels in memory; create_student uses it too, for the default level. A save checks the session,
 * then the owner, then the payload, builds a fresh document and puts it in place of the
 * organisation's old one in the whole list, which is then written back.
 */
#include "school/settings.hpp"

#include <algorithm>

#include "core/unicode.hpp"
#include "school/common.hpp"
#include "school/levels.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::school {

Result<json::object> load_school_settings(const store::AppState& app, std::string_view org) {
  auto docs = store::list_org_docs(app, kSettings, org);
  if (!docs) return std::move(docs).take_error();
  json::object s;
  if (!docs->empty() && docs->front().is_object()) {
    // The copy gets the default memory resource, so the returned object does not depend on the
    // storage docs was read into.
    s = json::object(docs->front().get_object(), boost::json::storage_ptr());
  } else if (docs->empty()) {
    s["enabledLevels"] = level_array({kLevels.begin(), kLevels.end()});
    s["defaultLevel"] = "primary";
  } else {
    return json::object();  // a stored settings entry that is not an object is passed on as it is
  }
  // Stored values are cleaned on each read: ["tertiary", "x"] comes back as ["tertiary"].
  s["enabledLevels"] = level_array(parse_enabled_levels(json::find(s, "enabledLevels")));
  s["defaultLevel"] = normalize_education_level(text_member(json::value(s), "defaultLevel"), "primary");
  s["orgId"] = org;
  if (!s.contains("updatedAt")) s["updatedAt"] = store::now_iso();
  return s;
}

std::string default_level_of(const json::object& settings) {
  const auto* d = json::find_string(settings, "defaultLevel");
  return d ? std::string(*d) : std::string("primary");
}

Result<json::object> get_school_settings(const store::AppState& app, const auth::SessionState& session,
                                         const std::optional<std::string>& org_id) {
  auto s = school_session(app, session, org_id);
  if (!s) return std::move(s).take_error();
  return load_school_settings(app, s->org);
}

Result<json::object> update_school_settings(const store::AppState& app, const auth::SessionState& session,
                                            const json::value& input) {
  auto s = school_session(app, session);
  if (!s) return std::move(s).take_error();
  // The settings hold for the whole school: the owner's to change.
  auto owner = auth::is_org_owner(s->ctx.account, app, s->org);
  if (!owner) return std::move(owner).take_error();
  if (!*owner) return err(kOwnerOnly);
  if (!input.is_object()) return err("Invalid settings payload");
  auto levels = parse_enabled_levels(json::find(input, "enabledLevels"));
  std::string candidate(text_member(input, "defaultLevel").value_or("primary"));
  // A default outside the enabled levels gives way to the first one: with high_school and tertiary
  // enabled, primary becomes high_school. front() is valid because parse_enabled_levels never
  // returns an empty list.
  std::string def = std::find(levels.begin(), levels.end(), candidate) != levels.end() ? candidate : levels.front();

  json::object next;
  next["orgId"] = s->org;
  next["enabledLevels"] = level_array(levels);
  next["defaultLevel"] = def;
  if (auto name = text_member(input, "institutionName")) {
    std::string trimmed = unicode::trim(*name);
    if (!trimmed.empty()) next["institutionName"] = trimmed;
  }
  next["updatedAt"] = store::now_iso();

  // This list holds the documents of other organisations too, and write_docs below stores it
  // whole, so they must stay in it untouched.
  auto docs = store::read_docs(app, kSettings);
  if (!docs) return std::move(docs).take_error();
  auto at = std::find_if(docs->begin(), docs->end(), [&](const json::value& d) { return store::doc_in_org(d, s->org); });
  if (at != docs->end()) {
    // next starts empty, so the identity and creation time must be carried over here; other old
    // members that the input lacks are dropped.
    if (const json::value* id = json::find(*at, "_id")) next["_id"] = *id;
    if (const json::value* created = json::find(*at, "createdAt")) next["createdAt"] = *created;
    *at = next;
  } else {
    auto id = store::try_new_object_id();
    if (!id) return std::move(id).take_error();
    next["_id"] = *id;
    next["createdAt"] = store::now_iso();
    docs->push_back(next);
  }
  auto written = store::write_docs(app, kSettings, *docs);
  if (!written) return std::move(written).take_error();
  return next;
}

}  // namespace vk::school
