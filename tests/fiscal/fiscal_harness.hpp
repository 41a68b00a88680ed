// Test support for the fiscal client: the fake fiscal service (started once
// per test process, on a free loopback port, with its own throw-away
// authority), and the command harness with a signed-in organisation and the
// fiscal commands.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "support/command_harness.hpp"

namespace vk::fiscal::testing {

class FakeFdms {
 public:
  // Started on first use; stopped when the process ends.
  static FakeFdms& shared();
  ~FakeFdms();

  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& ca_file() const { return ca_; }
  // A scripted answer, taken once by the next request to the endpoint.
  void fault(const std::string& json_text);
  // settings.json of the fake (closeStatus, omitStatusText, ...).
  void settings(const std::string& json_text);
  // No faults, no settings.
  void reset();
  // Every request received so far, in order.
  std::vector<json::value> log() const;
  std::size_t log_size() const { return log().size(); }

 private:
  FakeFdms();
  int pid_ = -1;
  int port_ = 0;
  int fault_seq_ = 0;
  std::filesystem::path dir_;
  std::filesystem::path ca_;
};

// A loopback port on which nothing listens.
int closed_port();

// A fresh RSA key of the given size, as PKCS#8 or PKCS#1 PEM.
std::string test_key_pem(bool pkcs8 = true, int bits = 2048);
// Whether the Base64 signature of the text verifies with the key's public half.
bool verifies(const std::string& text, const std::string& signature_b64, const std::string& key_pem);

// The shared command harness with the fiscal commands in its table and one
// owner signed in to kOrg (stored directly, without the sign-up road).
class FiscalTest : public ::testing::Test, public vk::testing::CommandHarness {
 protected:
  FiscalTest();

  // The fiscal settings point at the fake service (trusted through its
  // authority). Tests of time-outs shorten the time-out themselves.
  void use_fake(long timeout_ms = 5000);
  void set_timeout(long timeout_ms);
  // Registers a new device with the fake, switches fiscalisation on and
  // pulls the configuration. Returns the device id.
  std::int64_t register_device();

  json::object state();
  json::object settings_doc();
  void sign_out();

  static constexpr const char* kOrg = "org-1";
  std::int64_t device_id = 0;
};

std::string text(const json::value& v);
const json::value& at(const json::value& v, std::string_view key);
using vk::testing::str;

}  // namespace vk::fiscal::testing
