/*
 * Adds, changes, removes and lists the suppliers of the signed-in account's company. The four
 * functions start with auth::require_session and return its error before any supplier is touched.
 * The company id then comes from the session context, so a caller cannot name a different company.
 * Create builds the document here and appends it, while the others hand the company id and
 * kSuppliers to shared helpers for organisation documents.
 */
#include "inventory/suppliers.hpp"

#include "auth/guards.hpp"
#include "inventory/clock.hpp"
#include "inventory/org_docs.hpp"
#include "store/time.hpp"

namespace vk::inventory {

Result<json::value> create_supplier(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& data) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  if (!data.is_object()) return err("Invalid supplier payload");
  // A copy of the payload, so the erasure and the overwrites below leave the caller's value as it
  // was. They come after the copy so that a page sending its own `_id`, `orgId` or `status` loses
  // to the values set here.
  json::object supplier = data.get_object();
  supplier.erase("companyId");
  supplier["_id"] = store::new_object_id();
  supplier["orgId"] = ctx->companyId;
  supplier["status"] = "active";
  supplier["createdAt"] = now_iso_millis();
  return inventory::append_doc(app, kSuppliers, std::move(supplier));
}

Result<json::value> update_supplier(const store::AppState& app, const auth::SessionState& session,
                                    std::string_view supplier_id, const json::value& patch) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  return change_org_doc(app, kSuppliers, supplier_id, ctx->companyId, "Supplier not found",
                        [&](json::value& supplier) {
                          if (!patch.is_object() || !supplier.is_object()) return;
                          json::object& doc = supplier.get_object();
                          // `status` is not among the barred keys, unlike the identity and
                          // creation fields.
                          apply_patch(doc, patch.get_object(), {"_id", "orgId", "companyId", "createdAt"});
                          // Stamped after the patch, so an `updatedAt` sent by the page is
                          // overwritten.
                          doc["updatedAt"] = now_iso_millis();
                        });
}

Result<json::value> delete_supplier(const store::AppState& app, const auth::SessionState& session,
                                    std::string_view supplier_id) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  return remove_org_doc(app, kSuppliers, supplier_id, ctx->companyId, "Supplier not found");
}

Result<store::OrgDocs> list_suppliers(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  return list_org_by_name(app, kSuppliers, ctx->companyId);
}

}  // namespace vk::inventory
