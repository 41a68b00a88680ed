// The health record: {"ok":true,"version":"0.1.0","backend":"webkitgtk"}.
// The version is the back end's own, not the application's; the backend
// names the web-view shell in use. When changes of a damaged write-ahead log
// were set aside, "setAside" follows: one {"file","changes","at","cause",
// "message"} per file, the message the one to show the user.
#pragma once

#include <string>
#include <vector>

#include "store/log_salvage.hpp"

namespace vk::system {

inline constexpr const char* kBackendVersion = "0.1.0";
inline constexpr const char* kBackendName = "webkitgtk";

std::string health_text(const std::vector<store::SetAsideNotice>& set_aside = {});

}  // namespace vk::system
