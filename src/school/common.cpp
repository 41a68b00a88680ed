/*
 * Settles which organisation a school call works on and reads, indexes and removes that
 * organisation's documents. Services start with school_session and hand the org it returns to the
 * lookups and removals, which take it as given and do no session check of their own. Failures pass
 * upward unchanged, so a caller can tell an unreadable collection from an absent document.
 */
#include "school/common.hpp"

#include <glib.h>

#include "doc_writes/writes.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::school {

Result<SchoolSession> school_session(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& requested) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  if (requested && *requested != ctx->companyId) return err(kOtherOrganization);
  // Copied out before ctx is moved into the result, since companyId cannot be relied on after the
  // move.
  std::string org = ctx->companyId;
  return SchoolSession{std::move(ctx).value(), std::move(org)};
}

// The view points into doc, so it must not outlive the document or a change to that member.
std::optional<std::string_view> text_member(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  if (!s) return std::nullopt;
  return std::string_view(*s);
}

// Integers beyond 2^53 may be rounded; a number written as text counts as 0.
double number_member(const json::value& doc, std::string_view key) {
  const json::value* v = json::find(doc, key);
  if (!v) return 0;
  if (v->is_double()) return v->get_double();
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return 0;
}

std::string upper(std::string_view text) {
  // g_utf8_strup needs valid UTF-8, so other bytes come back unchanged.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  gchar* up = g_utf8_strup(text.data(), static_cast<gssize>(text.size()));
  std::string out(up);
  g_free(up);
  return out;
}

Result<std::optional<json::object>> find_org_doc_by_id(const store::AppState& app, std::string_view collection,
                                                       std::string_view org, std::string_view id) {
  auto docs = store::read_docs_shared(app, collection);
  if (!docs) return std::move(docs).take_error();
  auto at = store::find_org_doc_index(store::SharedDocs{app, collection, **docs}, org, id);
  const json::value* found = at ? &(**docs)[*at] : nullptr;
  if (!found || !found->is_object()) return std::optional<json::object>();
  // A copy on the default storage: found points into the shared array, which the result may
  // outlive.
  return std::optional<json::object>(std::in_place, found->get_object(), boost::json::storage_ptr());
}

// The pointers lead into docs, so the array must stay alive and unchanged while the index is used.
std::unordered_map<std::string, const json::value*> index_records_by_id(const json::array& docs) {
  std::unordered_map<std::string, const json::value*> index;
  for (const auto& d : docs)
    if (auto id = store::doc_id(d)) index[*id] = &d;
  return index;
}

Result<json::value> delete_org_record(const store::AppState& app, std::string_view collection, std::string_view org,
                                      std::string_view id, const char* not_found) {
  auto removed = doc_writes::remove_org_docs(app, collection, org, id);
  if (!removed) return std::move(removed).take_error();
  if (*removed == 0) return err(not_found);
  return json::value(nullptr);
}

void drop_owner_keys(json::object& doc) {
  doc.erase("orgId");
  doc.erase("companyId");
}

}  // namespace vk::school
