/*
 * Reduces a suggested download name to a bare file name and finds a spelling of it that is not yet
 * taken in the folder.
 */
#include "shell_core/downloads.hpp"

#include <system_error>

namespace vk::shell {

std::string safe_file_name(std::string_view suggested) {
  auto slash = suggested.find_last_of("/\\");
  // Both separators count on every platform: "a/b\c.txt" becomes "c.txt".
  if (slash != std::string_view::npos) suggested = suggested.substr(slash + 1);
  std::string name;
  for (char c : suggested) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
    name.push_back(c);
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

std::filesystem::path unique_download_path(const std::filesystem::path& dir, std::string_view suggested) {
  std::string name = safe_file_name(suggested);
  std::error_code ec;
  auto candidate = dir / name;
  if (!std::filesystem::exists(candidate, ec)) return candidate;
  std::string stem = name, ext;
  auto dot = name.rfind('.');
  // A leading dot is no extension: ".env" becomes ".env (1)". Only the last dot splits, so
  // "a.tar.gz" becomes "a.tar (1).gz".
  if (dot != std::string::npos && dot > 0) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  for (int i = 1;; ++i) {
    candidate = dir / (stem + " (" + std::to_string(i) + ")" + ext);
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

}  // namespace vk::shell
