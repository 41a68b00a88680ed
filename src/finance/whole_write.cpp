/*
 * Builds mirrors and patched documents from the stored collections and writes the gathered changes
 * as one store intent. build_mirror and patched_org_record read the collection and return
 * documents of their own, so a put changes nothing stored until commit. The fallback in
 * put_patched is the exception, as it writes at once.
 */
#include "finance/whole_write.hpp"

#include "finance/mirrors.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::finance {

// The pointers lead into stored.docs and last only as long as the caller holds those documents.
std::vector<const json::value*> mirrors_of(const store::SharedDocs& stored, std::string_view org_id,
                                           std::string_view source_ref) {
  std::vector<const json::value*> found;
  for (std::size_t i : store::org_positions_with_text(stored, org_id, "sourceRef", source_ref))
    found.push_back(&stored.docs[i]);
  return found;
}

Result<std::optional<json::object>> build_mirror(const store::AppState& app, std::string_view collection,
                                                 std::string_view org_id, const json::object& record,
                                                 MirrorBuild build) {
  auto stored = store::read_docs_shared(app, collection);
  if (!stored) return std::move(stored).take_error();
  return build(org_id, record, {app, collection, **stored});
}

void WholeWrite::put_mirror(std::string_view collection, std::string_view org_id, const json::object& record,
                            MirrorBuild build, std::string_view failure_prefix) {
  auto mirror = build_mirror(app_, collection, org_id, record, build);
  // A failure is reported and nothing is put; an empty result, such as a sale already mirrored, is
  // passed over silently.
  if (!mirror) report_sync_failure(failure_prefix, Status(err(mirror.error())));
  else if (*mirror) put(collection, json::value(std::move(**mirror)));
}

Result<json::object> WholeWrite::put_patched(std::string_view collection, std::string_view org_id,
                                             std::string_view id, const json::object& patch) {
  auto doc = patched_org_record(app_, collection, org_id, id, patch);
  // This write is not part of the intent: it takes effect here and stays even if commit later
  // fails.
  if (!doc) return store::update_org_doc(app_, collection, org_id, id, patch);
  put(collection, json::value(*doc));
  return doc;
}

Status WholeWrite::commit(const std::vector<store::HeldCollection>& held) {
  // Ledger entries gathered by batch_ join the documents here; they must be put before the intent
  // commits to share its one write.
  std::vector<json::object> entries = batch_.take_added();
  for (auto& entry : entries) intent_.put(accounting::kJournalCollection, json::value(std::move(entry)));
  // Even a change of one collection goes through the intent: the store
  // then writes only the documents put or removed.
  return intent_.commit(app_, held);
}

Result<json::object> patched_org_record(const store::AppState& app, std::string_view collection,
                                        std::string_view org_id, std::string_view id, const json::object& patch) {
  auto docs = store::read_docs_shared(app, collection);
  if (!docs) return std::move(docs).take_error();
  auto index = store::find_org_doc_index(store::SharedDocs{app, collection, **docs}, org_id, id);
  if (!index) return err("Document not found");
  json::object doc((**docs)[*index].get_object(), boost::json::storage_ptr());  // out of the cache's arena
  // A nested object in the patch replaces the stored one whole, and a null is stored as null
  // rather than removing the key.
  for (const auto& kv : patch) doc[kv.key()] = kv.value();
  return doc;
}

}  // namespace vk::finance
