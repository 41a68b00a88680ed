/*
 * Sorts an address into one of four navigation outcomes, testing for the application origin first
 * and then going by scheme.
 */
#include "shell_core/navigation.hpp"

#include <cctype>
#include <string>

#include "shell_core/identity.hpp"

namespace vk::shell {
namespace {

std::string scheme_of(std::string_view uri) {
  auto colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string s;
  for (char c : uri.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return s;
}

}  // namespace

bool is_app_origin_uri(std::string_view uri) {
  std::string_view origin = kOrigin;
  if (uri.substr(0, origin.size()) != origin) return false;
  if (uri.size() == origin.size()) return true;
  char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

Navigation classify_navigation(std::string_view uri) {
  if (is_app_origin_uri(uri)) return Navigation::App;
  std::string scheme = scheme_of(uri);
  // about:blank is compared whole; other about: addresses are refused.
  if (uri == "about:blank" || scheme == "blob" || scheme == "data") return Navigation::Local;
  if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel") return Navigation::External;
  return Navigation::Refused;
}

}  // namespace vk::shell
