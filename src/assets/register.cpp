/*
 * Reads and writes the asset documents of the session's company. The public functions start with
 * VK_DESK_SESSION, which supplies ctx, and use ctx->companyId either as the organisation to work
 * in or as the one a given org_id must equal. Lists begin as the company's view of the collection
 * and are then narrowed in place. Changes to an existing asset look it up first and write
 * afterwards, and failures go back to the caller as the error of the Result.
 */
#include "assets/register.hpp"

#include "desk/records.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"

namespace vk::assets {

namespace {

constexpr const char* kCollection = "assets";
constexpr const char* kNotFound = "Asset not found";

// Last step shared by update_asset and assign_asset_to_user: writes the patch within ctx's company
// and returns the document the store gives back. Both callers look the asset up beforehand, so an
// unknown id is answered there with kNotFound.
Result<json::value> patched(const AppState& app, const desk::SessionContext& ctx, std::string_view id,
                            const json::object& patch) {
  auto updated = store::update_org_doc(app, kCollection, ctx.companyId, id, patch);
  if (!updated) return std::move(updated).take_error();
  return json::value(std::move(*updated));
}

}  // namespace

Result<json::value> create_asset(const AppState& app, const SessionState& session, const json::value& data) {
  VK_DESK_SESSION(ctx)
  if (!data.is_object()) return err("Invalid asset payload");
  // The caller's "_id" is left out, and orgId is set after the copy so that it wins: a payload
  // with orgId "b" sent from a session of company "a" is stored under "a".
  json::object doc = desk::payload_without(data.get_object(), {"_id"});
  doc["orgId"] = ctx->companyId;
  auto stored = store::insert_doc(app, kCollection, ctx->companyId, std::move(doc));
  if (!stored) return std::move(stored).take_error();
  return json::value(std::move(*stored));
}

Result<json::value> get_asset(const AppState& app, const SessionState& session, std::string_view asset_id) {
  VK_DESK_SESSION(ctx)
  return desk::doc_or_null(app, kCollection, ctx->companyId, asset_id);
}

Result<store::OrgDocs> get_assets_by_org(const AppState& app, const SessionState& session, std::string_view org_id) {
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  return desk::org_view(app, kCollection, org_id);
}

Result<store::OrgDocs> get_assets_for_current_org(const AppState& app, const SessionState& session,
                                               std::optional<std::uint64_t> limit) {
  VK_DESK_SESSION(ctx)
  auto docs = desk::org_view(app, kCollection, ctx->companyId);
  // Only a list that was read is cut; an error passes through unchanged.
  if (docs) desk::keep_first(*docs, limit, 500);
  return docs;
}

Result<store::OrgDocs> get_assets_by_status(const AppState& app, const SessionState& session, std::string_view org_id,
                                         std::string_view status) {
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  auto docs = desk::org_view(app, kCollection, org_id);
  if (docs) docs->keep_if([&](const json::value& d) { return store::member_text_equals(d, "status", status); });
  return docs;
}

Result<store::OrgDocs> get_assets_by_user(const AppState& app, const SessionState& session, std::string_view user_id) {
  VK_DESK_SESSION(ctx)
  auto docs = desk::org_view(app, kCollection, ctx->companyId);
  if (docs)
    docs->keep_if([&](const json::value& d) {
      // An asset without the member has no holder and is dropped. A stored id is compared in the
      // text form record_id_text gives it, not as raw JSON.
      const json::value* holder = json::find(d, "assignedToUserId");
      return holder && store::record_id_text(*holder) == user_id;
    });
  return docs;
}

Result<json::value> get_asset_by_tag(const AppState& app, const SessionState& session, std::string_view tag,
                                     std::string_view org_id) {
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  auto docs = desk::org_view(app, kCollection, org_id);
  if (!docs) return std::move(docs).take_error();
  // The scan stops at the first match, so of two assets with the same tag the earlier one in the
  // list is returned. The match is copied onto the default memory resource, which keeps the result
  // independent of the list's storage.
  for (const auto& d : *docs)
    if (store::member_text_equals(d, "tag", tag)) return json::value(json::object(d.get_object(), boost::json::storage_ptr()));
  // No match is a success that holds null, whereas update_asset and delete_asset treat a missing
  // asset as an error.
  return json::value(nullptr);
}

Result<json::value> update_asset(const AppState& app, const SessionState& session, std::string_view asset_id,
                                 const json::value& data) {
  // The asset is looked up before the payload is checked, so a malformed patch for an unknown
  // asset reports the missing asset.
  VK_DESK_SESSION(ctx)
  if (auto found = desk::found_doc(app, kCollection, ctx->companyId, asset_id, kNotFound); !found)
    return std::move(found).take_error();
  if (!data.is_object()) return err("Invalid asset patch");
  return patched(app, *ctx, asset_id, desk::payload_without(data.get_object(), {"_id"}));
}

Result<json::value> assign_asset_to_user(const AppState& app, const SessionState& session, std::string_view asset_id,
                                         std::string_view user_id) {
  VK_DESK_SESSION(ctx)
  if (auto found = desk::found_doc(app, kCollection, ctx->companyId, asset_id, kNotFound); !found)
    return std::move(found).take_error();
  // The member holds a single id, so assigning an asset that already has a holder replaces that
  // holder.
  json::object patch;
  patch["assignedToUserId"] = user_id;
  return patched(app, *ctx, asset_id, patch);
}

Result<bool> delete_asset(const AppState& app, const SessionState& session, std::string_view asset_id) {
  VK_DESK_SESSION(ctx)
  if (auto found = desk::found_doc(app, kCollection, ctx->companyId, asset_id, kNotFound); !found)
    return std::move(found).take_error();
  return store::delete_org_doc(app, kCollection, ctx->companyId, asset_id);
}

}  // namespace vk::assets
