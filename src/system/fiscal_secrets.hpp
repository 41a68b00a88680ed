// The raw store commands see the fiscal device settings as the settings
// command shows them: the device's private key, certificate and activation
// key never leave the back end, and a raw write that comes back without them
// keeps the stored ones.
#pragma once

#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::system {

// For the fiscal settings collection, each record with its secrets hidden;
// any other collection unchanged.
json::array hide_fiscal_secrets(std::string_view collection, json::array docs);

// For the fiscal settings collection, each record without a secret takes the
// stored one of the same organisation, and the view-only flags are dropped.
Result<json::array> keep_fiscal_secrets(const store::AppState& app, std::string_view collection, json::array docs);

}  // namespace vk::system
