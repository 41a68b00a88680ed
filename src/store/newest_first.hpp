// The newest few of an organisation's documents without looking at the
// others: an index per collection of its documents' places in descending
// order of one text member (ties in stored order), as OrgDocs::sort by that
// member (text, descending) then keep_first gives them. A till's last 50
// orders then cost what those 50 cost, not what 100,000 do.
//
// The index is built at its first look and kept in step with the log's
// records (journal.hpp changes_since): a document put is noted at its place
// (an entry whose document no longer holds its text is passed over when
// read); a removal, a collection replaced whole, records no longer at hand,
// or a collection whose size the records do not account for build it again.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::store {

// The first `limit` of the organisation's documents for which `keep` holds,
// by the text member descending; every one when fewer are kept.
Result<OrgDocs> newest_first(const AppState& app, std::string_view collection, std::string_view org_id,
                             std::string_view member, std::size_t limit,
                             const std::function<bool(const json::value&)>& keep = {});

}  // namespace vk::store
