// The installation's fiscal service settings, read from the environment on
// every use (as every other setting of the system):
//   VARKONA_FDMS_TEST_URL, VARKONA_FDMS_PRODUCTION_URL   scheme and host of the service
//   VARKONA_FDMS_QR_TEST_URL, VARKONA_FDMS_QR_PRODUCTION_URL   receipt verification bases
//   VARKONA_FDMS_CA_FILE      PEM file of extra trusted authorities, beside the system roots
//   VARKONA_FDMS_TIMEOUT_MS   request time-out, 30,000 by default
// Exactly "production" selects the production addresses; any other
// environment text the test ones.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vk::fiscal {

inline constexpr const char* kDefaultTestUrl = "https://fdmsapitest.zimra.co.zw";
inline constexpr const char* kDefaultProductionUrl = "https://fdmsapi.zimra.co.zw";
inline constexpr const char* kDefaultQrTestUrl = "https://fdmstest.zimra.co.zw/";
inline constexpr const char* kDefaultQrProductionUrl = "https://fdms.zimra.co.zw/";
inline constexpr long kDefaultTimeoutMs = 30000;

bool is_production(std::string_view environment);
// The service's base address, without a trailing slash.
std::string fdms_base_url(std::string_view environment);
// The verification base of the receipt QR address.
std::string default_qr_url(std::string_view environment);
// A verification address as given when it is an absolute https address
// with a host, else the environment's default.
std::string usable_qr_url(const std::optional<std::string>& given, std::string_view environment);
std::chrono::milliseconds fdms_timeout();
// The extra authorities' file, when the variable is set and not blank.
std::optional<std::string> fdms_ca_file();

}  // namespace vk::fiscal
