/*
 * Erases top-level keys from a by-value copy, so the object the caller passed as an lvalue keeps
 * them.
 */
#include "accounting/owned_keys.hpp"

namespace vk::accounting {

json::object without_owned_keys(json::object doc, PatchKind kind) {
  for (const char* key : {"_id", "orgId", "companyId", "createdAt"}) doc.erase(key);
  if (kind == PatchKind::Record)
    for (const char* key : {"sourceType", "sourceRef", "sourceId"}) doc.erase(key);
  return doc;
}

}  // namespace vk::accounting
