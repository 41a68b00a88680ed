// The organisation boundary of the raw store commands. An owner reads and
// replaces only the own organisation's documents: in `orgs` its own record,
// in `users` the accounts of its members, elsewhere the documents whose
// orgId (or companyId) is the organisation. Device-wide collections, which
// belong to no organisation (currencies), are read and written whole. A
// value that is not an object carries nothing of any organisation and is
// seen and replaced by every owner, so that it never piles up.
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/raw.hpp"

namespace vk::system {

inline constexpr const char* kOtherOrgDocument = "Document belongs to another organisation";

bool is_device_wide_collection(std::string_view collection);

// Whether a document of the collection belongs to the organisation.
store::BelongsToOrg org_scope(std::string_view collection, std::string org_id);

// The documents given to a write, as they are to be stored: an object that
// names no organisation is given the caller's orgId; one that names another
// organisation refuses the whole write (kOtherOrgDocument), and so does one
// whose orgId and companyId name two (store::kTwoOrgs).
Result<json::array> claim_for_org(std::string_view collection, json::array docs, std::string_view org_id);

}  // namespace vk::system
