/*
 * Keeps the audit trail of the session's company: entries are stamped with organisation, actor and
 * time as they come in, read back as filtered lists, and removed by age at the owner's request.
 * Lists for a given organisation go through org_entries, which holds the session and organisation
 * checks. The lists by organisation and by actor then pass through newest_first to be sorted and
 * cut. The clean-up and the date range both judge an entry's time with readable_timestamp, so they
 * agree on which entries have none.
 */
#include "audit/log.hpp"

#include "desk/records.hpp"
#include "doc_writes/writes.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/intent.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::audit {

namespace {

constexpr const char* kCollection = "audit_logs";

// A `timestamp` text that reads as a moment other than 1970-01-01T00:00:00.
std::optional<std::int64_t> readable_timestamp(const json::value& entry) {
  const auto* t = json::find_string(entry, "timestamp");
  if (!t) return std::nullopt;
  auto ms = store::parse_iso_millis(*t);
  if (!ms || *ms == 0) return std::nullopt;
  return ms;
}

// Sorts before it cuts, so the limit keeps the newest entries and not the first stored: days 1, 3,
// 2 with a limit of 2 give 3, 2. The key is compared as text, which follows time as long as the
// stamps share one ISO format.
store::OrgDocs newest_first(store::OrgDocs docs, std::optional<std::uint64_t> limit) {
  docs.sort("timestamp", store::KeyKind::Text, store::Direction::Descending);
  desk::keep_first(docs, limit, 100);
  return docs;
}

// Common frame of the organisation lists: session, then organisation, then the read, then pred,
// which returns true for an entry to keep. The result is not sorted.
template <class Pred>
Result<store::OrgDocs> org_entries(const AppState& app, const SessionState& session, std::string_view org_id,
                                   Pred pred) {
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  auto docs = desk::org_view(app, kCollection, org_id);
  if (docs) docs->keep_if(pred);
  return docs;
}

// An entry without the member matches no id, not even an empty one.
bool id_member_is(const json::value& doc, const char* member, std::string_view id) {
  const json::value* m = json::find(doc, member);
  return m && store::record_id_text(*m) == id;
}

}  // namespace

Result<json::value> create_audit_log(const AppState& app, const SessionState& session, const json::value& data) {
  VK_DESK_SESSION(ctx)
  if (!data.is_object()) return err("Invalid audit log payload");
  json::object doc = desk::payload_without(data.get_object(), {"_id"});
  // Set after the payload is copied, so whatever the caller sent for these three members is
  // overwritten and an entry cannot claim another organisation, actor or time.
  doc["orgId"] = ctx->companyId;
  doc["actorId"] = ctx->account.id;
  doc["timestamp"] = store::now_iso();
  auto stored = store::insert_doc(app, kCollection, ctx->companyId, std::move(doc));
  if (!stored) return std::move(stored).take_error();
  return json::value(std::move(*stored));
}

Result<json::value> get_audit_log(const AppState& app, const SessionState& session, std::string_view log_id) {
  VK_DESK_SESSION(ctx)
  return desk::doc_or_null(app, kCollection, ctx->companyId, log_id);
}

Result<std::int64_t> delete_old_audit_logs(const AppState& app, const SessionState& session,
                                           std::string_view before_date_iso) {
  // Stricter than the other functions here, which ask only for a session: removal needs the
  // organisation's owner.
  auto ctx = auth::require_org_owner(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto cutoff = store::parse_time_bound(before_date_iso);
  // Two cases are refused: text that does not parse, and text that parses to no bound. The second
  // means an open side in the date range, but here **cutoff needs a value.
  if (!cutoff || !*cutoff) return err("Invalid beforeDate");
  auto all = store::read_docs_shared(app, kCollection);
  if (!all) return std::move(all).take_error();
  store::Intent intent;
  const std::size_t gone = doc_writes::remove_where(intent, kCollection, **all, [&](const json::value& e) {
    // The documents were read for the collection as a whole, so this test is what keeps other
    // organisations' entries out of the removal.
    if (!store::doc_in_org(e, ctx->companyId)) return false;
    auto ms = readable_timestamp(e);
    // True removes the entry. With a cutoff of 1000, 999 goes and 1000 stays; an entry without a
    // readable timestamp goes whatever the cutoff.
    return !(ms && *ms >= **cutoff);
  });
  auto removed = static_cast<std::int64_t>(gone);
  // The shared documents are let go before the commit; the count is already copied, and nothing
  // below may use them.
  all->reset();
  // Until here the removal is only recorded in the intent, so the count is returned only once the
  // commit has succeeded.
  auto written = intent.commit(app);
  if (!written) return std::move(written).take_error();
  return removed;
}

Result<store::OrgDocs> get_audit_logs_by_org(const AppState& app, const SessionState& session, std::string_view org_id,
                                          std::optional<std::uint64_t> limit) {
  auto docs = org_entries(app, session, org_id, [](const json::value&) { return true; });
  if (!docs) return docs;
  return newest_first(std::move(*docs), limit);
}

Result<store::OrgDocs> get_audit_logs_by_actor(const AppState& app, const SessionState& session,
                                            std::string_view actor_id, std::optional<std::uint64_t> limit) {
  // There is no org_id to compare, so this reads the session's company directly instead of through
  // org_entries.
  VK_DESK_SESSION(ctx)
  auto docs = desk::org_view(app, kCollection, ctx->companyId);
  if (!docs) return docs;
  docs->keep_if([&](const json::value& e) { return id_member_is(e, "actorId", actor_id); });
  return newest_first(std::move(*docs), limit);
}

Result<store::OrgDocs> get_audit_logs_by_action(const AppState& app, const SessionState& session,
                                             std::string_view org_id, std::string_view action) {
  return org_entries(app, session, org_id,
                     [&](const json::value& e) { return store::member_text_equals(e, "action", action); });
}

Result<store::OrgDocs> get_audit_logs_by_resource(const AppState& app, const SessionState& session,
                                               std::string_view org_id, std::string_view resource,
                                               const std::optional<std::string>& resource_id) {
  return org_entries(app, session, org_id, [&](const json::value& e) {
    if (!store::member_text_equals(e, "resource", resource)) return false;
    // Without a resource_id the resource alone decides; with one, an entry that lacks resourceId
    // is dropped.
    return !resource_id || id_member_is(e, "resourceId", *resource_id);
  });
}

Result<store::OrgDocs> get_audit_logs_by_date_range(const AppState& app, const SessionState& session,
                                                 std::string_view org_id, std::string_view start_iso,
                                                 std::string_view end_iso) {
  // The bounds are parsed before org_entries checks the session, so a malformed bound is the error
  // reported even when there is no session.
  auto start = store::parse_time_bound(start_iso);
  if (!start) return std::move(start).take_error();
  auto end = store::parse_time_bound(end_iso);
  if (!end) return std::move(end).take_error();
  return org_entries(app, session, org_id, [&](const json::value& e) {
    auto ms = readable_timestamp(e);
    // An entry whose time cannot be read is listed for every range.
    if (!ms) return true;
    // Both ends are inclusive and an empty bound leaves its side open: a start of 100 with no end
    // keeps 100 and 250 but not 99.
    return (!*start || *ms >= **start) && (!*end || *ms <= **end);
  });
}

}  // namespace vk::audit
