// What the page sends for a finance record: a JSON object, copied without
// the keys the back end owns (`_id`, `orgId`, `companyId`, `createdAt`, and
// the mirrors' `sourceType`, `sourceRef`, `sourceId`).
#pragma once

#include <optional>
#include <string_view>

#include "accounting/org.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/docs.hpp"

namespace vk::finance {

// The cleaned payload, or `invalid` when it is not an object; a figure too
// large to be an amount refuses it (json::kAmountTooLarge).
Result<json::object> page_payload(const json::value& data, std::string_view invalid);
// The cleaned patch with `updatedAt` set to now, or `invalid`.
Result<json::object> page_patch(const json::value& data, std::string_view invalid);

// The session's company, once it is known to hold a document of the
// collection with this `_id`; else `not_found`.
Result<accounting::OrgSession> own_record(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view collection, std::string_view id,
                                          std::string_view not_found);

// An invoice matches an id by its `_id`, else by its `invoiceId` (each read
// as an id text).
bool invoice_matches_id(const json::value& invoice, std::string_view id);
const json::value* find_invoice(const json::array& invoices, std::string_view id);
// The same among every organisation's invoices: the organisation's first.
const json::value* find_org_invoice(const store::SharedDocs& invoices, std::string_view org_id, std::string_view id);

// Whether the member is a text equal to one of the given texts.
bool member_is_one_of(const json::value& doc, std::string_view key, std::initializer_list<std::string_view> texts);

}  // namespace vk::finance
