// Whole-collection steps shared by the inventory's records: each reads the
// collection, stops with the read's error before writing anything, and
// writes the whole list back only when it has something to write.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

// Appends the document and returns it.
Result<json::value> append_doc(const store::AppState& app, std::string_view collection, json::object doc);

// The organisation's documents, stably sorted by `name` (bytewise; a
// missing or non-text name counts as the empty text).
Result<store::OrgDocs> list_org_by_name(const store::AppState& app, std::string_view collection,
                                     std::string_view org_id);

// Changes the first document with the id (`not_found` when there is none or
// it is another organisation's), writes the collection, and returns it.
Result<json::value> change_org_doc(const store::AppState& app, std::string_view collection, std::string_view id,
                                   std::string_view org_id, std::string_view not_found,
                                   const std::function<void(json::value&)>& change);

// Removes the organisation's documents with the id and writes the collection;
// `not_found` (nothing written) when there were none. Gives true.
Result<json::value> remove_org_doc(const store::AppState& app, std::string_view collection, std::string_view id,
                                   std::string_view org_id, std::string_view not_found);

// Copies every key of the patch into the document except the protected ones.
void apply_patch(json::object& doc, const json::object& patch, std::initializer_list<std::string_view> protect);

}  // namespace vk::inventory
