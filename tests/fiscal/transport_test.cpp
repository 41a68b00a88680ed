// The FDMS client against the fake service: mutual TLS, verification of the
// service, headers, the answers' texts, time-outs and unreachable services.
#include <gtest/gtest.h>

#include "fiscal/fiscal_harness.hpp"
#include "fiscal/http.hpp"
#include "fiscal/registration.hpp"
#include "fiscal/settings.hpp"
#include "fiscal/transport.hpp"

namespace vk::fiscal::testing {
namespace {

// Sends the FDMS client's calls to a fake service and checks both ends: the value or error text
// the caller gets, and the request as the fake logged it. Setup registers a device with the fake
// first, so the device calls have a certificate and key to present. Faults given to the fake shape
// a later answer of the named endpoint, and the log tells a request that arrived from one that
// failed earlier. Several tests change the environment variables that pick the service address or
// the CA file, so those steps depend on their order within the test.
class Transport : public FiscalTest {
 protected:
  void SetUp() override {
    // The fake has to be in place before registration, and the credentials are read from the
    // settings document last, once registration has been carried out.
    use_fake();
    register_device();
    creds = fiscal_device_credentials(settings_doc());
  }
  // Keeps a copy of the log in the fixture so that the returned reference outlives the call. The
  // next call replaces that copy, so a reference from an earlier call must not be used after it.
  // At least one request must have been logged, because back() on an empty vector is undefined.
  const json::value& last() {
    log_ = FakeFdms::shared().log();
    return log_.back();
  }
  FiscalDeviceCredentials creds;
  std::vector<json::value> log_;
};

TEST_F(Transport, DeviceRequestsPresentTheCertificateAndTheModelHeaders) {
  auto ping = fdms_ping("test", device_id, creds);
  ASSERT_TRUE(ping.ok()) << ping.error();
  EXPECT_EQ(text(*ping), R"({"operationID":"OP-PING","reportingFrequency":5})");
  const auto& entry = last();
  EXPECT_EQ(at(entry, "clientCert"), json::value(true));
  EXPECT_EQ(str(entry, "path"), "/Device/v1/" + std::to_string(device_id) + "/Ping");
  // Ping is sent with a body, the empty object checked below, and therefore carries a
  // Content-Type. The GetStatus request further down is logged without one.
  EXPECT_EQ(text(at(entry, "headers")), R"({"Accept":"application/json","Content-Type":"application/json",)"
                                        R"("DeviceModelName":"VarkonaPOS","DeviceModelVersion":"v1"})");
  EXPECT_EQ(text(at(entry, "body")), "{}");

  // An empty model name is a value of its own: the header is still sent, with nothing in it, and
  // no default name takes its place.
  creds.model_name = "";
  creds.model_version = "9.1";
  ASSERT_TRUE(fdms_get_status("test", device_id, creds).ok());
  EXPECT_EQ(text(at(last(), "headers")), R"({"Accept":"application/json","DeviceModelName":"","DeviceModelVersion":"9.1"})");
  // CR LF would end the header line and begin a second header. The call has to fail without
  // sending, which the log shows: its last entry still has the empty name and version 9.1 of the
  // request before.
  creds.model_name = "Evil\r\nX-Injected: 1";
  EXPECT_FALSE(fdms_get_status("test", device_id, creds).ok());
  EXPECT_EQ(text(at(last(), "headers")), R"({"Accept":"application/json","DeviceModelName":"","DeviceModelVersion":"9.1"})");
}

TEST_F(Transport, TheServiceRefusesDeviceEndpointsWithoutAClientCertificate) {
  // Goes through http_send directly, since fdms_get_status takes credentials and this request must
  // carry none. A 401 still arrives as a reply here, because at this level a refusal by status is
  // an answer and not a failure to send.
  HttpRequest request;
  request.url = device_url("test", device_id, "GetStatus");
  request.timeout = std::chrono::milliseconds(2000);
  HttpResult r = http_send(request);
  ASSERT_TRUE(r.reply);
  EXPECT_EQ(r.reply->status, 401);
  EXPECT_EQ(at(last(), "clientCert"), json::value(false));
  // Public endpoints answer without one.
  auto verified = fdms_verify_taxpayer("test", device_id, "ACT-0001");
  ASSERT_TRUE(verified.ok()) << verified.error();
  EXPECT_EQ(str(*verified, "taxPayerName"), "Fake Traders");
  EXPECT_EQ(at(last(), "clientCert"), json::value(false));
  // The public call is given no credentials, so there is no model name or version to send and both
  // DeviceModel headers are absent.
  EXPECT_EQ(text(at(last(), "headers")), R"({"Accept":"application/json","Content-Type":"application/json"})");
  EXPECT_EQ(text(at(last(), "body")), R"({"activationKey":"ACT-0001","deviceID":)" + std::to_string(device_id) + "}");
}

TEST_F(Transport, CertificateAndKeyMustMakeAnIdentityBeforeAnyConnection) {
  // The log size is taken before the bad identities are tried. Finding it unchanged afterwards
  // proves that none of those calls reached the service.
  const std::size_t before = FakeFdms::shared().log_size();
  // Four ways to have no identity: no certificate, no key, a PEM block that is not a key, and text
  // that is not PEM at all. They share one error text, so a caller cannot tell from it which half
  // was wrong.
  FiscalDeviceCredentials cases[] = {{"", creds.private_key_pem, {}, {}},
                                     {creds.certificate_pem, "", {}, {}},
                                     {creds.certificate_pem, "-----BEGIN CERTIFICATE REQUEST-----\nAAAA\n-----END CERTIFICATE REQUEST-----", {}, {}},
                                     {"garbage", "garbage", {}, {}}};
  for (const auto& c : cases) EXPECT_EQ(fdms_ping("test", device_id, c).error(), "Invalid mTLS identity: builder error");
  EXPECT_EQ(FakeFdms::shared().log_size(), before);
  // Blanks around the two texts do not matter.
  FiscalDeviceCredentials padded{"\n  " + creds.certificate_pem + " \n", "\t" + creds.private_key_pem, {}, {}};
  EXPECT_TRUE(fdms_ping("test", device_id, padded).ok());
}

TEST_F(Transport, TheServiceIsVerifiedAgainstTheTrustedAuthoritiesOnly) {
  ::unsetenv("VARKONA_FDMS_CA_FILE");
  // With the CA file variable unset, nothing vouches for the fake's certificate, so the connection
  // fails during verification and the error names the full request address.
  auto r = fdms_ping("test", device_id, creds);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "error sending request for url (" + device_url("test", device_id, "Ping") + ")");
  // A failed verification does not count as offline, unlike the time-outs, resets and refused
  // connections tested below. Callers that treat offline differently depend on this distinction.
  EXPECT_FALSE(r.failure().offline);
  ::setenv("VARKONA_FDMS_CA_FILE", "/nonexistent/ca.pem", 1);
  // A CA file that cannot be read fails while the client is being built, before an address
  // matters, so the text has no URL and is the same for device and public calls.
  EXPECT_EQ(fdms_ping("test", device_id, creds).error(), "HTTP client error: builder error");
  EXPECT_EQ(fdms_verify_taxpayer("test", device_id, "ACT-0001").error(), "HTTP client error: builder error");
}

TEST_F(Transport, AnswersOutside2xxBecomeTheirStatusAndBody) {
  auto& fake = FakeFdms::shared();
  fake.fault(R"({"endpoint":"Ping","status":400,"json":{"title":"Bad","code":7}})");
  // The body is parsed and written out again, which puts its keys in sorted order: title was given
  // first, yet code comes first in the error.
  EXPECT_EQ(fdms_ping("test", device_id, creds).error(), R"(FDMS 400: {"code":7,"title":"Bad"})");
  fake.fault(R"({"endpoint":"Ping","status":503,"text":"Service Unavailable"})");
  auto unavailable = fdms_ping("test", device_id, creds);
  // Device calls put a body that is not JSON into the error as it is. The public call below shows
  // the same body as a JSON string, with quotes, so the two texts differ for one and the same
  // answer.
  EXPECT_EQ(unavailable.error(), "FDMS 503: Service Unavailable");
  fake.fault(R"({"endpoint":"VerifyTaxpayerInformation","status":503,"text":"Service Unavailable"})");
  EXPECT_EQ(fdms_verify_taxpayer("test", device_id, "ACT-0001").error(), R"(FDMS 503: "Service Unavailable")");
  // No fault is set for this call. The one above was used up by a single request, so the 401 is
  // the fake's own answer to an unknown activation key.
  EXPECT_EQ(fdms_verify_taxpayer("test", device_id, "wrong").error(), R"(FDMS 401: {"title":"Invalid activation key"})");
  // A 2xx body that is not JSON is handed over as a JSON text.
  fake.fault(R"({"endpoint":"Ping","status":200,"text":"OK"})");
  EXPECT_EQ(text(*fdms_ping("test", device_id, creds)), R"("OK")");
  fake.fault(R"({"endpoint":"GetStatus","status":200,"text":""})");
  // An empty 2xx body follows the same rule and becomes the empty JSON string, not null and not an
  // error.
  EXPECT_EQ(text(*fdms_get_status("test", device_id, creds)), R"("")");
}

TEST_F(Transport, RegisterDeviceWantsACertificateInItsAnswer) {
  auto& fake = FakeFdms::shared();
  // Success is judged by the content as well as the status: a 200 without a certificate is an
  // error, and the text still quotes the 200.
  fake.fault(R"({"endpoint":"RegisterDevice","status":200,"json":{"operationID":"x"}})");
  EXPECT_EQ(fdms_register_device("test", 5, "ACT-0001", "csr", std::nullopt, std::nullopt).error(),
            "FDMS 200: missing certificate in response");
  // 201 is accepted like 200. The operationID is a number here and not a string, so it is dropped
  // and operation_id stays empty, while the certificate is still returned.
  fake.fault(R"({"endpoint":"RegisterDevice","status":201,"json":{"certificate":"PEM","operationID":3}})");
  auto made = create_device_certificate("test", 5, "SN", "ACT-0001", std::string(""), std::nullopt);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(made->certificate_pem, "PEM");
  EXPECT_FALSE(made->operation_id);
  // The empty model name passed above is sent as given, whereas the absent version, a nullopt,
  // falls back to v1.
  EXPECT_EQ(text(at(last(), "headers")), R"({"Accept":"application/json","Content-Type":"application/json",)"
                                         R"("DeviceModelName":"","DeviceModelVersion":"v1"})");
}

TEST_F(Transport, TimeOutsUnreachableServicesAndResets) {
  auto& fake = FakeFdms::shared();
  // The limit must stay well below the 3000 ms delay of the faults, or the slow answers would
  // arrive in time and the calls would succeed.
  set_timeout(1000);
  fake.fault(R"({"endpoint":"Ping","delayMs":3000,"status":200,"json":{}})");
  auto slow = fdms_ping("test", device_id, creds);
  // Device requests have a text of their own for a time-out. The public request below reports the
  // general sending error with its address instead, so only the offline flag is common to both.
  EXPECT_EQ(slow.error(), "FDMS request timed out");
  EXPECT_TRUE(slow.failure().offline);

  fake.fault(R"({"endpoint":"VerifyTaxpayerInformation","delayMs":3000,"status":200,"json":{}})");
  auto slow_public = fdms_verify_taxpayer("test", device_id, "ACT-0001");
  EXPECT_EQ(slow_public.error(),
            "error sending request for url (" + public_url("test", device_id, "VerifyTaxpayerInformation") + ")");
  EXPECT_TRUE(slow_public.failure().offline);

  // Here the connection is dropped without any answer, which is reported with the general sending
  // text and still counts as offline.
  fake.fault(R"({"endpoint":"Ping","reset":true})");
  auto reset = fdms_ping("test", device_id, creds);
  EXPECT_EQ(reset.error(), "error sending request for url (" + device_url("test", device_id, "Ping") + ")");
  EXPECT_TRUE(reset.failure().offline);

  ::setenv("VARKONA_FDMS_TEST_URL", ("https://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  auto refused = fdms_ping("test", device_id, creds);
  // rfind with position 0 matches only at the start of the string. The test checks the prefix
  // because the closed port differs from run to run.
  EXPECT_EQ(refused.error().rfind("error sending request for url (https://127.0.0.1:", 0), 0u);
  EXPECT_TRUE(refused.failure().offline);
}

TEST_F(Transport, OnlyTheExactWordProductionSelectsTheProductionService) {
  const std::string test_base = FakeFdms::shared().url();
  // Everything but the exact lower-case word goes to the test service, including the capitalised
  // form and the empty string, so a misspelt setting cannot reach production.
  for (const char* env : {"Production", "prod", "", "test"})
    EXPECT_EQ(device_url(env, 42, "Ping"), test_base + "/Device/v1/42/Ping") << env;
  ::setenv("VARKONA_FDMS_PRODUCTION_URL", "https://prod.example/", 1);
  // The override ends in a slash and the path begins with one; the result has a single slash
  // between them.
  EXPECT_EQ(device_url("production", 42, "Ping"), "https://prod.example/Device/v1/42/Ping");
  EXPECT_EQ(public_url("production", -7, "VerifyTaxpayerInformation"),
            "https://prod.example/Public/v1/-7/VerifyTaxpayerInformation");
  ::unsetenv("VARKONA_FDMS_PRODUCTION_URL");
  ::unsetenv("VARKONA_FDMS_TEST_URL");
  // With both overrides removed, the built-in addresses apply, one for each environment.
  EXPECT_EQ(device_url("production", 1, "Ping"), "https://fdmsapi.zimra.co.zw/Device/v1/1/Ping");
  EXPECT_EQ(device_url("test", 1, "Ping"), "https://fdmsapitest.zimra.co.zw/Device/v1/1/Ping");
}

}  // namespace
}  // namespace vk::fiscal::testing
