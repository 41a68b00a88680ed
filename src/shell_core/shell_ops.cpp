/*
 * Answers shell operations from their facility and operation names alone, as JSON text: a quoted
 * string, a number, true, false or null. run_pure_shell_operation picks the facility and hands
 * path work to path_operation, which mostly works on the path's text without looking at the disk.
 * Bad arguments and unknown path operations come back as rejections, not as exceptions or empty
 * answers.
 */
#include "shell_core/shell_ops.hpp"

#include <atomic>
#include <filesystem>

#include "shell_core/identity.hpp"

namespace vk::shell {
namespace {

using bridge::Answer;

Answer text_reply(std::string_view s) { return Answer::reply(json::quote(s)); }

std::optional<std::string> string_arg(const json::value& args, std::string_view key) {
  const auto* s = json::find_string(args, key);
  if (!s) return std::nullopt;
  return std::string(*s);
}

Answer path_operation(const std::string& op, const json::value& args) {
  namespace fs = std::filesystem;
  // Read early but checked only further down, because join and resolve take `paths` and need no
  // `path`.
  auto path = string_arg(args, "path");
  if (op == "join" || op == "resolve") {
    const auto* paths = json::find(args, "paths");
    if (!paths || !paths->is_array()) return Answer::reject("invalid args `paths` for command `" + op + "`");
    fs::path joined;
    for (const auto& p : paths->get_array()) {
      if (!p.is_string()) return Answer::reject("invalid args `paths` for command `" + op + "`");
      // An absolute part replaces what was joined before it: "/a", "/b", "c" gives "/b/c".
      joined /= std::string(p.get_string());
    }
    // Only resolve consults the process's working directory; join leaves a relative result
    // relative.
    if (op == "resolve" && joined.is_relative()) joined = fs::current_path() / joined;
    // Normalizing is textual, so "a/../b" becomes "b" even if "a" is a link.
    return text_reply(joined.lexically_normal().string());
  }
  if (op == "resolve_directory") return Answer::reject("unknown path");
  if (!path) return Answer::reject("invalid args `path` for command `" + op + "`");
  fs::path p(*path);
  if (op == "normalize") return text_reply(p.lexically_normal().string());
  if (op == "dirname") return text_reply(p.parent_path().string());
  if (op == "extname") {
    auto ext = p.extension().string();
    if (ext.empty()) return Answer::reject("path does not have an extension");
    // Drops the dot: "a.tar.gz" gives "gz". A name such as ".profile" has no extension and was
    // rejected above, while "a." gives an empty string.
    return text_reply(ext.substr(1));
  }
  if (op == "basename") {
    auto name = p.filename().string();
    // The name must be longer than `ext`, so "report.txt" without ".txt" is "report", but a file
    // named just ".txt" keeps its name.
    if (auto ext = string_arg(args, "ext"); ext && name.size() > ext->size() &&
                                                   name.compare(name.size() - ext->size(), ext->size(), *ext) == 0) {
      name.erase(name.size() - ext->size());
    }
    return text_reply(name);
  }
  if (op == "is_absolute") return Answer::reply(p.is_absolute() ? "true" : "false");
  return Answer::reject("shell operation not available: plugin:path|" + op);
}

}  // namespace

std::optional<Answer> run_pure_shell_operation(const ShellOperation& op, const json::value& args) {
  // Ids start at 1 and are shared by the whole process; the atomic counter keeps them distinct if
  // calls come from several threads. Nothing is stored under an id.
  static std::atomic<std::uint64_t> next_listener{1};
  if (op.facility == "app") {
    if (op.operation == "version") return text_reply(kVersion);
    if (op.operation == "name") return text_reply(kProductName);
    if (op.operation == "shell_version") return text_reply(kShellVersion);
    if (op.operation == "identifier") return text_reply(kIdentifier);
    if (op.operation == "bundle_type") return Answer::reply("null");
    return Answer::reply("null");  // register_listener, remove_listener
  }
  if (op.facility == "event") {
    if (op.operation == "listen") return Answer::reply(std::to_string(next_listener++));
    return Answer::reply("null");  // unlisten, emit, emit_to: no listeners live in the shell
  }
  if (op.facility == "path") return path_operation(op.operation, args);
  if (op.facility == "resources") return Answer::reply("null");
  if (op.facility == "window" || op.facility == "webview") return std::nullopt;
  // image, menu, tray: this shell builds no menus, tray icons or images.
  return Answer::reject("shell operation not available: plugin:" + op.facility + "|" + op.operation);
}

}  // namespace vk::shell
