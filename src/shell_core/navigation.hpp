// Where the web view may go. The page stays on the application origin:
// top-level navigations elsewhere are refused, and links to the web or to
// mail and telephone addresses open in the system's own handler instead.
// Blob and data addresses are let through (the page's downloads use them).
#pragma once

#include <string_view>

namespace vk::shell {

enum class Navigation {
  App,       // the application origin: load it
  Local,     // about:blank, blob: and data: addresses: let the engine handle them
  External,  // http(s), mailto, tel: hand to the system, never load in the view
  Refused,   // anything else (file:, other custom schemes, javascript:)
};

Navigation classify_navigation(std::string_view uri);

// True for addresses of the application origin only ("app://localhost/..."),
// never for "app://localhost.evil/" or other hosts.
bool is_app_origin_uri(std::string_view uri);

}  // namespace vk::shell
