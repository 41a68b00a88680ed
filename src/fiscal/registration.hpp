// A new device identity: an RSA key pair, a PKCS#10 request whose subject is
// CN=ZIMRA-{serial}-{device id, 10 digits}, and the certificate that the
// service's RegisterDevice issues for it. Nothing is stored here; a new
// attempt makes a new key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "fiscal/outcome.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::fiscal {

inline constexpr int kDeviceKeyBits = 2048;

struct DeviceCertificate {
  std::string private_key_pem;  // PKCS#8, CR LF lines
  std::string certificate_pem;  // as the service issued it
  std::string csr_pem;          // CR LF lines
  std::optional<std::string> operation_id;
};

std::string device_common_name(std::string_view serial_no, std::int64_t device_id);

struct KeyAndRequest {
  std::string private_key_pem;
  std::string csr_pem;
};
// Errors: "Key generation failed: ", "CSR generation failed: ",
// "CSR PEM failed: " and the cause.
Result<KeyAndRequest> make_key_and_request(std::string_view common_name);

Outcome<DeviceCertificate> create_device_certificate(std::string_view environment, std::int64_t device_id,
                                                     std::string_view serial_no, std::string_view activation_key,
                                                     const std::optional<std::string>& model_name,
                                                     const std::optional<std::string>& model_version);

// fiscal_register_device_cmd: a new identity for the device, stored in the
// organisation's settings with the device's numbers and fiscalisation
// switched off. Answers {hasCertificate, operationID, orgId}; never the
// certificate, the key or the activation key.
Outcome<json::value> register_fiscal_device(const store::AppState& app, const auth::SessionState& session,
                                            const std::string& environment, std::int64_t device_id,
                                            const std::string& serial_no, const std::string& activation_key,
                                            const std::optional<std::string>& model_name,
                                            const std::optional<std::string>& model_version);

// fiscal_verify_taxpayer_cmd: the service's answer, unchanged.
Outcome<json::value> verify_taxpayer(const store::AppState& app, const auth::SessionState& session, std::int64_t device_id, const std::string& activation_key,
                                     const std::string& environment);

}  // namespace vk::fiscal
