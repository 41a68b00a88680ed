// The back end's answer to a page request under /api/ (the backup
// endpoint), when the back end provides one; nullopt sends the request on
// to the embedded files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/registry.hpp"
#include "shell_core/assets.hpp"

namespace vk::shell {

bool api_route_available();
std::optional<HttpAnswer> route_api_request(bridge::States& states, std::string_view method, std::string_view path,
                                            std::string_view body);

}  // namespace vk::shell
