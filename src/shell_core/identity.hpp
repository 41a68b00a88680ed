// The application's fixed identity and main-window configuration.
#pragma once

namespace vk::shell {

inline constexpr const char* kProductName = "Varkona ERP";
inline constexpr const char* kVersion = VARKONA_VERSION;  // the project version, set by the build
inline constexpr const char* kIdentifier = "co.varkonaerp.erp";
inline constexpr const char* kPackageName = "varkonaerp";
inline constexpr const char* kAuthors = "Varkona";
inline constexpr const char* kDescription = "The desktop shell of the Varkona ERP web application";
// The version text of the shell itself (what plugin:app|shell_version answers).
inline constexpr const char* kShellVersion = "2.0.0";

inline constexpr const char* kMainWindowLabel = "main";
inline constexpr int kWindowWidth = 1280;   // logical pixels, the restored size
inline constexpr int kWindowHeight = 800;

// The application origin: the custom scheme that serves the embedded files.
inline constexpr const char* kScheme = "app";
inline constexpr const char* kOrigin = "app://localhost";
inline constexpr const char* kStartUrl = "app://localhost/";

// The name of the page's script message handler (window.webkit.messageHandlers.NAME).
inline constexpr const char* kIpcHandlerName = "varkona";

}  // namespace vk::shell
