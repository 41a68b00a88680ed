// Same-origin HTTP requests of the page under "/api/", answered inside the
// process (the custom-scheme handler passes them here):
//   GET  /api/velk-backup   the backup's server part (owner only)
//   POST /api/velk-backup   merge a backup's server part (owner only)
// Any other "/api/" path answers 404 with {"error": ...}, so nothing the
// page sends elsewhere is mistaken for accepted.
#pragma once

#include <string>
#include <string_view>

#include "bridge/registry.hpp"

namespace vk::app {

struct ApiAnswer {
  int status;
  std::string json;
};

ApiAnswer handle_api_request(const bridge::States& states, std::string_view method, std::string_view path,
                             std::string_view body);

}  // namespace vk::app
