// What the page may ask of the shell itself. A request whose name begins
// with "plugin:" names a shell operation ("plugin:window|is_maximized"); it
// runs only if the compiled-in grant holds that exact key, its window
// pattern matches the window's label (the only pattern is "*") and the page
// is of the application origin. Everything else of the shell, the key-value
// store facility's operations included, is refused with
// "Command {key} not allowed by ACL". Names without the prefix are
// application commands and need no permission.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vk::shell {

inline constexpr std::string_view kShellPrefix = "plugin:";

bool is_shell_operation(std::string_view name);

// The 89 granted keys, in the order of the default sets
// (app, event, image, menu, path, resources, tray, webview, window).
std::span<const std::string_view> granted_operations();

// "Command " + key + " not allowed by ACL".
std::string acl_refusal(std::string_view key);

// nullopt when allowed; the refusal text otherwise.
std::optional<std::string> check_shell_operation(std::string_view key, std::string_view window_label,
                                                 bool local_origin);

// Splits "plugin:window|is_maximized" into {"window", "is_maximized"}.
struct ShellOperation {
  std::string facility;
  std::string operation;
};
std::optional<ShellOperation> parse_shell_operation(std::string_view key);

// A glob over window labels: "*" and "?" wildcards.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace vk::shell
