// Test support for the fiscal client: the fake fiscal service (started once
// per test process, on a free loopback port, with its own throw-away
// authority), a data root with a signed-in organisation, and the fiscal
// commands behind the bridge's dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "auth/session_state.hpp"
#include "bridge/registry.hpp"
#include "json/json.hpp"
#include "support/temp_root.hpp"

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

class FiscalTest : public ::testing::Test {
 protected:
  FiscalTest();

  // The fiscal settings point at the fake service (trusted through its
  // authority). Tests of time-outs shorten the time-out themselves.
  void use_fake(long timeout_ms = 5000);
  void set_timeout(long timeout_ms);
  // Registers a new device with the fake, switches fiscalisation on and
  // pulls the configuration. Returns the device id.
  std::int64_t register_device();

  // The reply text of a command, or "REJECTED: {text}".
  std::string call(const std::string& command, const std::string& args = "{}");
  // The parsed reply of a command that must answer in the envelope with success.
  json::value ok(const std::string& command, const std::string& args = "{}");
  // The "error" of an envelope with success false.
  std::string fail(const std::string& command, const std::string& args = "{}");

  json::array docs(const char* collection);
  void put_docs(const char* collection, const std::string& json_text);
  json::object state();
  json::object settings_doc();
  void sign_out();

  static constexpr const char* kOrg = "org-1";
  vk::testing::TempRoot root;
  auth::SessionState session;
  bridge::Registry registry;
  bridge::States states;
  std::int64_t device_id = 0;
};

std::string text(const json::value& v);
const json::value& at(const json::value& v, std::string_view key);
std::string str(const json::value& v, std::string_view key);

}  // namespace vk::fiscal::testing
