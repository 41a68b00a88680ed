/*
 * Decides whether the page may run a shell operation and splits an operation's key into its two
 * parts. The decision rests on a fixed list of full keys, the window's label and the page's
 * origin, and yields either nothing or a refusal text. Checking and splitting are independent: a
 * key that splits well may still be refused, so a caller needs the check as well.
 */
#include "shell_core/permissions.hpp"

#include <array>

namespace vk::shell {
namespace {

// Entries are full keys, prefix included, since they are compared whole. The array size must
// follow each addition or removal: too many names do not compile, while too few leave empty
// strings at the end. The group counts in the comments add up to the 89.
constexpr std::array<std::string_view, 89> kGranted = {
    // app (7)
    "plugin:app|version", "plugin:app|name", "plugin:app|shell_version", "plugin:app|identifier",
    "plugin:app|bundle_type", "plugin:app|register_listener", "plugin:app|remove_listener",
    // event (4)
    "plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit", "plugin:event|emit_to",
    // image (5)
    "plugin:image|new", "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|rgba", "plugin:image|size",
    // menu (22)
    "plugin:menu|new", "plugin:menu|append", "plugin:menu|prepend", "plugin:menu|insert", "plugin:menu|remove",
    "plugin:menu|remove_at", "plugin:menu|items", "plugin:menu|get", "plugin:menu|popup", "plugin:menu|create_default",
    "plugin:menu|set_as_app_menu", "plugin:menu|set_as_window_menu", "plugin:menu|text", "plugin:menu|set_text",
    "plugin:menu|is_enabled", "plugin:menu|set_enabled", "plugin:menu|set_accelerator",
    "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:menu|set_as_help_menu_for_nsapp", "plugin:menu|is_checked",
    "plugin:menu|set_checked", "plugin:menu|set_icon",
    // path (8)
    "plugin:path|resolve_directory", "plugin:path|resolve", "plugin:path|normalize", "plugin:path|join",
    "plugin:path|dirname", "plugin:path|extname", "plugin:path|basename", "plugin:path|is_absolute",
    // resources (1)
    "plugin:resources|close",
    // tray (11)
    "plugin:tray|new", "plugin:tray|get_by_id", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_menu", "plugin:tray|set_tooltip", "plugin:tray|set_title", "plugin:tray|set_visible",
    "plugin:tray|set_temp_dir_path", "plugin:tray|set_icon_as_template", "plugin:tray|set_show_menu_on_left_click",
    // webview (5)
    "plugin:webview|get_all_webviews", "plugin:webview|webview_position", "plugin:webview|webview_size",
    "plugin:webview|internal_toggle_devtools", "plugin:webview|print",
    // window (26)
    "plugin:window|get_all_windows", "plugin:window|scale_factor", "plugin:window|inner_position",
    "plugin:window|outer_position", "plugin:window|inner_size", "plugin:window|outer_size",
    "plugin:window|is_fullscreen", "plugin:window|is_minimized", "plugin:window|is_maximized",
    "plugin:window|is_focused", "plugin:window|is_decorated", "plugin:window|is_resizable",
    "plugin:window|is_maximizable", "plugin:window|is_minimizable", "plugin:window|is_closable",
    "plugin:window|is_visible", "plugin:window|is_enabled", "plugin:window|title", "plugin:window|current_monitor",
    "plugin:window|primary_monitor", "plugin:window|monitor_from_point", "plugin:window|available_monitors",
    "plugin:window|cursor_position", "plugin:window|theme", "plugin:window|is_always_on_top",
    "plugin:window|internal_toggle_maximize",
};

// Every grant covers every window: one pattern, "*".
constexpr std::string_view kWindowPattern = "*";

}  // namespace

// A name shorter than the prefix compares unequal and is treated as no shell operation.
bool is_shell_operation(std::string_view name) { return name.substr(0, kShellPrefix.size()) == kShellPrefix; }

// The span points into the constant array, so it stays valid for the whole run.
std::span<const std::string_view> granted_operations() { return kGranted; }

std::string acl_refusal(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

// Matches without recursion by remembering the latest "*" and going back to it on a mismatch. With
// "a*c" on "abcc", the star first takes nothing, then "b"; "c" matches but text is left over, so
// the star takes "bc" and the last "c" completes the match.
bool glob_match(std::string_view p, std::string_view t) {
  // star is the pattern index of the latest "*", and mark is the text index from which the pattern
  // after it is being tried.
  std::size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (star != std::string_view::npos) {
      // The star takes one more character and the rest of the pattern starts again. Earlier stars
      // need no second try, because the latest one can absorb whatever they would have.
      pi = star + 1;
      ti = ++mark;
    } else {
      // With no star to go back to, a mismatch is final.
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The text is used up here, so the pattern matches only if nothing but stars was left of it.
  return pi == p.size();
}

// The key must be the full one with its prefix. An application command is in no grant and would be
// refused here, so is_shell_operation has to tell the two kinds apart beforehand.
std::optional<std::string> check_shell_operation(std::string_view key, std::string_view window_label,
                                                 bool local_origin) {
  bool granted = false;
  for (auto g : kGranted) {
    if (g == key) {
      granted = true;
      break;
    }
  }
  // All three conditions must hold, and the refusal reads the same whichever one failed, so it
  // does not tell an unknown operation from a foreign origin.
  if (!granted || !local_origin || !glob_match(kWindowPattern, window_label)) return acl_refusal(key);
  return std::nullopt;
}

std::optional<ShellOperation> parse_shell_operation(std::string_view key) {
  if (!is_shell_operation(key)) return std::nullopt;
  std::string_view rest = key.substr(kShellPrefix.size());
  // The first bar splits, so "plugin:a|b|c" gives "a" and "b|c".
  auto bar = rest.find('|');
  // Both parts must be non-empty: "plugin:|x" and "plugin:x|" give nullopt, as does a key without
  // a bar.
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return std::nullopt;
  return ShellOperation{std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

}  // namespace vk::shell
