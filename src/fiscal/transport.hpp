// The only code that talks to the tax authority's fiscal device service
// (FDMS). One operation per endpoint; each composes the address, builds a
// fresh client, sends one JSON request and gives the answer as a JSON value
// (a body that is not JSON becomes a JSON text) or an error text:
//   "Invalid mTLS identity: builder error"   certificate and key make no identity
//   "HTTP client error: builder error"       the client cannot be built
//   "FDMS request timed out"                 device endpoints, no reply in time
//   "error sending request for url ({url})"  any other failure to send or receive
//   "FDMS {status}: {body}"                  a status outside 200 to 299
// Failures that mean the service cannot be reached are flagged offline.
// Nothing is stored and nothing is retried.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fiscal/outcome.hpp"
#include "json/json.hpp"

namespace vk::fiscal {

// What a device request needs of the fiscal settings.
struct FiscalDeviceCredentials {
  std::string certificate_pem;
  std::string private_key_pem;
  std::optional<std::string> model_name;     // "VarkonaPOS" when absent
  std::optional<std::string> model_version;  // "v1" when absent
};

// {base}/Device/v1/{deviceId}/{endpoint}
std::string device_url(std::string_view environment, std::int64_t device_id, std::string_view endpoint);
// {base}/Public/v1/{deviceId}/{endpoint}
std::string public_url(std::string_view environment, std::int64_t device_id, std::string_view endpoint);

// The common sender of the device endpoints; method "GET" or "POST".
Outcome<json::value> fdms_send(const FiscalDeviceCredentials& credentials, const std::string& url,
                               std::string_view method, const std::optional<json::value>& body);

Outcome<json::value> fdms_ping(std::string_view environment, std::int64_t device_id,
                               const FiscalDeviceCredentials& credentials);
Outcome<json::value> fdms_get_config(std::string_view environment, std::int64_t device_id,
                                     const FiscalDeviceCredentials& credentials);
Outcome<json::value> fdms_get_status(std::string_view environment, std::int64_t device_id,
                                     const FiscalDeviceCredentials& credentials);
Outcome<json::value> fdms_open_day(std::string_view environment, std::int64_t device_id,
                                   const FiscalDeviceCredentials& credentials, std::int64_t fiscal_day_no,
                                   std::string_view opened_at);
Outcome<json::value> fdms_close_day(std::string_view environment, std::int64_t device_id,
                                    const FiscalDeviceCredentials& credentials, const json::value& body);
Outcome<json::value> fdms_submit_receipt(std::string_view environment, std::int64_t device_id,
                                         const FiscalDeviceCredentials& credentials, const json::value& receipt);

// Public endpoints, without a client certificate. RegisterDevice answers
// only with a text "certificate"; otherwise
// "FDMS {status}: missing certificate in response".
Outcome<json::value> fdms_register_device(std::string_view environment, std::int64_t device_id,
                                          std::string_view activation_key, std::string_view csr_pem,
                                          const std::optional<std::string>& model_name,
                                          const std::optional<std::string>& model_version);
Outcome<json::value> fdms_verify_taxpayer(std::string_view environment, std::int64_t device_id,
                                          std::string_view activation_key);

}  // namespace vk::fiscal
