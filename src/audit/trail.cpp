/*
 * Builds one audit document from an actor and an event and hands it to the store through an
 * intent. trail_entry makes the document, put_trail_entry adds it to an intent the caller owns,
 * and record_trail_entry does both with its own intent and commits it. Adding an entry writes
 * nothing, so a caller of put_trail_entry must still commit.
 */
#include "audit/trail.hpp"

#include <cstdio>

#include "auth/text.hpp"
#include "store/docs.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::audit {

std::string person_name(const json::value& doc) {
  auto text = [&](const char* key) -> std::optional<std::string> {
    const auto* s = json::find_string(doc, key);
    // Empty text counts as absent, so an empty "name" beside the userName "rudo" gives "rudo".
    if (!s || s->empty()) return std::nullopt;
    return std::string(*s);
  };
  std::string name = auth::joined_name(text("firstName"), text("lastName"));
  for (const char* key : {"name", "userName"})
    if (name.empty()) name = text(key).value_or(std::string());
  if (name.empty()) name = text("email").value_or(text("userEmail").value_or(std::string()));
  return name;
}

Result<json::object> trail_entry(const auth::SessionContext& actor, const TrailEvent& event) {
  auto id = store::try_new_object_id();
  if (!id) return std::move(id).take_error();
  // The clock is read once, so timestamp and createdAt are equal.
  const std::string now = store::now_iso();
  json::object entry;
  entry["_id"] = *id;
  entry["orgId"] = actor.companyId;
  entry["actorId"] = actor.account.id;
  std::string name = auth::joined_name(actor.account.firstName, actor.account.lastName);
  entry["actorName"] = name.empty() ? actor.account.email : name;
  entry["action"] = event.action;
  entry["resource"] = event.resource;
  entry["resourceId"] = event.resource_id;
  entry["subjectId"] = event.subject.id;
  entry["subjectName"] = event.subject.name;
  if (!event.before.is_null()) entry["before"] = event.before;
  if (!event.after.is_null()) entry["after"] = event.after;
  entry["timestamp"] = now;
  entry["createdAt"] = now;
  return entry;
}

Status put_trail_entry(store::Intent& intent, const auth::SessionContext& actor, const TrailEvent& event) {
  auto entry = trail_entry(actor, event);
  // The intent is untouched on failure; a caller that ignores the status would commit its change
  // without the entry.
  if (!entry) return std::move(entry).take_error();
  intent.put(kAuditLogs, json::value(std::move(*entry)));
  return {};
}

void record_trail_entry(const store::AppState& app, const auth::SessionContext& actor, const TrailEvent& event) {
  store::Intent intent;
  Status put = put_trail_entry(intent, actor, event);
  if (put) put = intent.commit(app);
  if (!put) std::fprintf(stderr, "[audit] trail entry not written: %s\n", put.error().c_str());
}

}  // namespace vk::audit
