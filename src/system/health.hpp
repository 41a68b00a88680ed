// The health record: {"ok":true,"version":"0.1.0","backend":"webkitgtk"}.
// The version is the back end's own, not the application's; the backend
// names the web-view shell in use.
#pragma once

#include <string>

namespace vk::system {

inline constexpr const char* kBackendVersion = "0.1.0";
inline constexpr const char* kBackendName = "webkitgtk";

std::string health_text();

}  // namespace vk::system
