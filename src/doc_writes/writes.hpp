// Changes of single documents for a store intent, decided against the
// stored collection: a put or a remove by id where it lands on exactly the
// documents meant, the whole collection replaced where it would not.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/intent.hpp"
#include "store/paths.hpp"

namespace vk::doc_writes {

// Adds to the intent the removal of the documents among `docs` (the stored
// collection, shared or not: it is not changed) for which `gone` holds. A
// removal takes every document with the id, so when each of them has an
// `_id` that no kept document shares, one remove per id; otherwise the kept
// documents, copied, replace the collection whole. The number of documents
// removed.
std::size_t remove_where(store::Intent& intent, std::string_view collection, const json::array& docs,
                         const std::function<bool(const json::value&)>& gone);

// Removes the organisation's documents with the id (another
// organisation's with the same id stays), in a commit of its own: how many
// went; none, and nothing written, when it has none.
Result<std::size_t> remove_org_docs(const store::AppState& app, std::string_view collection,
                                    std::string_view org_id, std::string_view id);

// Adds to the intent each changed document in place of the stored one at
// its index of `docs` (the collection as stored, not changed). A put
// replaces the first document of the organisation it names with its id (or
// the first with the id when it names none); when that is not the one at
// the index (an id shared with another document ahead of it, a changed
// organisation), the collection is replaced whole, copied with the
// documents in their places. A document without an `_id` is put as it is,
// for the commit to refuse. `added` (new documents, each with a new `_id`)
// are put after them, appended either way.
// `docs` is the view read_docs_shared gave: where a put lands is found
// through the indexes the cache keeps with it.
void put_all_at(const store::AppState& app, store::Intent& intent, std::string_view collection,
                const json::array& docs, std::vector<std::pair<std::size_t, json::value>> changed,
                std::vector<json::value> added = {});
void put_at(const store::AppState& app, store::Intent& intent, std::string_view collection, const json::array& docs,
            std::size_t index, json::value doc);

}  // namespace vk::doc_writes
