/*
 * Resolves service addresses, the request time-out and the extra authorities' file from
 * environment variables, with built-in defaults for all but the file. Values pass through
 * env_text, so blank settings act as unset ones.
 */
#include "fiscal/config.hpp"

#include <charconv>
#include <cstdlib>

#include "core/unicode.hpp"

namespace vk::fiscal {

namespace {

std::optional<std::string> env_text(const char* name) {
  const char* raw = std::getenv(name);
  if (!raw) return std::nullopt;
  std::string value = unicode::trim(raw);
  if (value.empty()) return std::nullopt;
  return value;
}

// Strips repeated slashes too, so a path can be appended with exactly one.
std::string without_trailing_slash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

bool is_production(std::string_view environment) { return environment == "production"; }

std::string fdms_base_url(std::string_view environment) {
  const bool prod = is_production(environment);
  auto configured = env_text(prod ? "VARKONA_FDMS_PRODUCTION_URL" : "VARKONA_FDMS_TEST_URL");
  return without_trailing_slash(configured.value_or(prod ? kDefaultProductionUrl : kDefaultTestUrl));
}

std::string usable_qr_url(const std::optional<std::string>& given, std::string_view environment) {
  constexpr std::string_view scheme = "https://";
  if (given && given->size() > scheme.size() && given->compare(0, scheme.size(), scheme) == 0) {
    const char host = (*given)[scheme.size()];
    const bool clean = given->find_first_of(" \t\r\n\"<>\\") == std::string::npos;
    if (clean && host != '/' && host != '?' && host != '#' && host != '@') return *given;
  }
  return default_qr_url(environment);
}

std::string default_qr_url(std::string_view environment) {
  const bool prod = is_production(environment);
  // Unlike the service address, this base keeps its trailing slash.
  auto configured = env_text(prod ? "VARKONA_FDMS_QR_PRODUCTION_URL" : "VARKONA_FDMS_QR_TEST_URL");
  return configured.value_or(prod ? kDefaultQrProductionUrl : kDefaultQrTestUrl);
}

std::chrono::milliseconds fdms_timeout() {
  long ms = kDefaultTimeoutMs;
  if (auto text = env_text("VARKONA_FDMS_TIMEOUT_MS")) {
    long parsed = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), parsed);
    // The whole text must be a positive number in range: "30s", "0" and an overflowing value all
    // leave 30,000.
    if (ec == std::errc() && end == text->data() + text->size() && parsed > 0) ms = parsed;
  }
  return std::chrono::milliseconds(ms);
}

std::optional<std::string> fdms_ca_file() { return env_text("VARKONA_FDMS_CA_FILE"); }

}  // namespace vk::fiscal
