// The fixed description of the application that the shell needs before it
// can create anything: identity, the main window's configuration, the
// embedded files and icons, and the page's permissions. All of it is
// constant data; create_app_context only assembles references to it.
#pragma once

#include <span>
#include <string_view>

#include "shell_core/embedded.hpp"

namespace vk::shell {

struct WindowConfig {
  const char* label;
  const char* title;
  const char* url;
  int width;
  int height;
  bool maximized;
  bool resizable;
};

struct AppContext {
  const char* product_name;
  const char* version;
  const char* identifier;
  WindowConfig main_window;
  const EmbeddedTable* files;
  const EmbeddedTable* icons;
  std::span<const std::string_view> granted;
};

AppContext create_app_context();

// Runs create_app_context on a thread of its own with an 8 MiB stack and
// hands the result back. Ends the process with status 101 when the thread
// cannot be created ("unable to create thread with 8MiB stack: ...") or when
// context creation fails on it.
AppContext make_app_context_on_own_thread();

}  // namespace vk::shell
