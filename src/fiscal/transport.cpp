/*
 * Sends the fiscal device requests and turns each reply or send failure into an Outcome. The
 * device operations choose an address, a method and a body and hand them to fdms_send, which
 * presents the client certificate. The two public operations build their own HttpRequest and go
 * through send_public, which has none. Both senders turn the body into JSON first and leave the
 * status to be judged afterwards, so a refusal can show what the service said. Calls share no
 * state in this code.
 */
#include "fiscal/transport.hpp"

#include <openssl/crypto.h>

#include "fiscal/config.hpp"
#include "fiscal/http.hpp"
#include "fiscal/pem.hpp"

namespace vk::fiscal {

namespace {

// The fixed reason behind both "Invalid mTLS identity" and "HTTP client error"; the texts carry no
// further detail.
constexpr const char* kBuilderError = "builder error";

std::string sending_error(const std::string& url) { return "error sending request for url (" + url + ")"; }

// Tells a service that cannot be reached from a local failure such as BuildFailed. The result
// becomes the offline flag of the Failure.
bool is_offline_kind(HttpFailureKind k) { return k == HttpFailureKind::TimedOut || k == HttpFailureKind::Unreachable; }

// The answer's body as a JSON value: parsed, or the body as a JSON text.
json::value reply_value(const std::string& body) {
  // A body that does not parse, such as an HTML error page, is kept as a text, so the caller can
  // still report it beside the status.
  auto parsed = json::parse(body);
  if (parsed) return std::move(parsed).value();
  return json::value(body);
}

// Defaults apply only to absent values: a name or version that is present but empty is sent empty.
void add_model_headers(HttpRequest& request, const std::optional<std::string>& name,
                       const std::optional<std::string>& version) {
  request.headers.emplace_back("DeviceModelName", name.value_or("VarkonaPOS"));
  request.headers.emplace_back("DeviceModelVersion", version.value_or("v1"));
}

// ("Device", 321, "Ping") gives "/Device/v1/321/Ping". The leading slash joins it to a base
// address that ends without one.
std::string device_path(std::string_view kind, std::int64_t device_id, std::string_view endpoint) {
  return "/" + std::string(kind) + "/v1/" + std::to_string(device_id) + "/" + std::string(endpoint);
}

// A reply of whatever status, 4xx and 5xx included. The caller has to check the status before it
// uses the value.
struct PublicAnswer {
  long status = 0;
  json::value value;
};

// Sends one public request; every failure to send, the time-out included,
// is "error sending request".
Outcome<PublicAnswer> send_public(HttpRequest request) {
  // Set here for both public operations; it replaces a time-out the caller may have put in the
  // request.
  request.timeout = fdms_timeout();
  HttpResult r = http_send(request);
  if (!r.reply) {
    if (r.failure.kind == HttpFailureKind::BuildFailed) return Failure{"HTTP client error: " + std::string(kBuilderError)};
    // A time-out shares its text with the other send failures here, but still sets the offline
    // flag.
    return Failure{sending_error(request.url), is_offline_kind(r.failure.kind)};
  }
  return PublicAnswer{r.reply->status, reply_value(r.reply->body)};
}

// Redirects count as refusals too: 302 gives false.
bool success_status(long status) { return status >= 200 && status <= 299; }

// The refusal of a public endpoint: the body as compact JSON (a text quoted).
Failure public_refusal(const PublicAnswer& a) {
  // A plain body of bad with status 400 gives FDMS 400: "bad", with the quotes; fdms_send shows
  // the same body without them.
  return Failure{"FDMS " + std::to_string(a.status) + ": " + json::to_text(a.value)};
}

}  // namespace

std::string device_url(std::string_view environment, std::int64_t device_id, std::string_view endpoint) {
  return fdms_base_url(environment) + device_path("Device", device_id, endpoint);
}

std::string public_url(std::string_view environment, std::int64_t device_id, std::string_view endpoint) {
  return fdms_base_url(environment) + device_path("Public", device_id, endpoint);
}

Outcome<json::value> fdms_send(const FiscalDeviceCredentials& credentials, const std::string& url,
                               std::string_view method, const std::optional<json::value>& body) {
  // The identity is read before the method is checked, so unusable credentials are reported first
  // and nothing is sent.
  auto identity = read_client_identity(credentials.certificate_pem, credentials.private_key_pem);
  if (!identity) return Failure{"Invalid mTLS identity: " + std::string(kBuilderError)};
  // Overwrites this function's copy of the private key on every way out. It is declared after
  // identity and so is destroyed before it, while the key's memory still exists. OPENSSL_cleanse
  // is used because a plain memset just before destruction may be optimised away. The caller's
  // credentials keep their own copy.
  struct Wipe {
    ClientIdentity& id;
    ~Wipe() { OPENSSL_cleanse(id.private_key_pem.data(), id.private_key_pem.size()); }
  } wipe{*identity};

  // Exact and case-sensitive, so "post" is refused. Without this check any method other than
  // "POST" would go out as a GET, since the request holds just a flag.
  if (method != "GET" && method != "POST") return Failure{"Unsupported HTTP method: " + std::string(method)};
  HttpRequest request;
  request.post = method == "POST";
  request.url = url;
  // Borrowed, not owned: identity has to stay alive and unwiped until http_send returns.
  request.identity = &*identity;
  request.timeout = fdms_timeout();
  request.headers.emplace_back("Accept", "application/json");
  add_model_headers(request, credentials.model_name, credentials.model_version);
  // No body leaves json_body unset, which differs from an empty object, sent as "{}".
  if (body) request.json_body = json::to_text(*body);

  HttpResult r = http_send(request);
  if (!r.reply) {
    switch (r.failure.kind) {
      case HttpFailureKind::BuildFailed:
        return Failure{"HTTP client error: " + std::string(kBuilderError)};
      case HttpFailureKind::TimedOut:
        // Device endpoints give a time-out its own text, and it counts as offline like an
        // unreachable service.
        return Failure{"FDMS request timed out", true};
      default:
        return Failure{sending_error(url), is_offline_kind(r.failure.kind)};
    }
  }
  json::value value = reply_value(r.reply->body);
  if (!success_status(r.reply->status)) {
    // A text is shown without JSON quotes, anything else as compact JSON.
    std::string shown = value.is_string() ? std::string(value.get_string()) : json::to_text(value);
    return Failure{"FDMS " + std::to_string(r.reply->status) + ": " + shown};
  }
  return value;
}

// Posts an empty JSON object rather than no body at all.
Outcome<json::value> fdms_ping(std::string_view environment, std::int64_t device_id,
                               const FiscalDeviceCredentials& credentials) {
  return fdms_send(credentials, device_url(environment, device_id, "Ping"), "POST", json::value(json::object()));
}

Outcome<json::value> fdms_get_config(std::string_view environment, std::int64_t device_id,
                                     const FiscalDeviceCredentials& credentials) {
  return fdms_send(credentials, device_url(environment, device_id, "GetConfig"), "GET", std::nullopt);
}

Outcome<json::value> fdms_get_status(std::string_view environment, std::int64_t device_id,
                                     const FiscalDeviceCredentials& credentials) {
  return fdms_send(credentials, device_url(environment, device_id, "GetStatus"), "GET", std::nullopt);
}

// The opening time goes into the body exactly as given; its format is up to the caller.
Outcome<json::value> fdms_open_day(std::string_view environment, std::int64_t device_id,
                                   const FiscalDeviceCredentials& credentials, std::int64_t fiscal_day_no,
                                   std::string_view opened_at) {
  json::object body;
  body["fiscalDayNo"] = fiscal_day_no;
  body["fiscalDayOpened"] = opened_at;
  return fdms_send(credentials, device_url(environment, device_id, "OpenDay"), "POST", json::value(std::move(body)));
}

// The body is sent unchanged, so the caller has to build the complete object.
Outcome<json::value> fdms_close_day(std::string_view environment, std::int64_t device_id,
                                    const FiscalDeviceCredentials& credentials, const json::value& body) {
  return fdms_send(credentials, device_url(environment, device_id, "CloseDay"), "POST", body);
}

Outcome<json::value> fdms_submit_receipt(std::string_view environment, std::int64_t device_id,
                                         const FiscalDeviceCredentials& credentials, const json::value& receipt) {
  json::object body;
  // The service's body wraps the receipt in one member, so callers pass the bare receipt.
  body["Receipt"] = receipt;
  return fdms_send(credentials, device_url(environment, device_id, "SubmitReceipt"), "POST",
                   json::value(std::move(body)));
}

// Needs no credentials: the certificate request travels in the body, and the certificate comes
// back in the answer.
Outcome<json::value> fdms_register_device(std::string_view environment, std::int64_t device_id,
                                          std::string_view activation_key, std::string_view csr_pem,
                                          const std::optional<std::string>& model_name,
                                          const std::optional<std::string>& model_version) {
  HttpRequest request;
  request.post = true;
  request.url = public_url(environment, device_id, "RegisterDevice");
  request.headers.emplace_back("Accept", "application/json");
  add_model_headers(request, model_name, model_version);
  json::object body;
  body["activationKey"] = activation_key;
  body["certificateRequest"] = csr_pem;
  request.json_body = json::to_text(json::value(std::move(body)));
  auto answer = send_public(std::move(request));
  // Passes the failure on unchanged, with its offline flag.
  if (!answer) return answer.failure();
  // Checked before the certificate, so a refusal shows its own body and not a missing certificate.
  if (!success_status(answer->status)) return public_refusal(*answer);
  // The certificate has to be a text; null or a number counts as missing. On success the whole
  // answer is returned, not just this member.
  if (!json::find_string(answer->value, "certificate"))
    return Failure{"FDMS " + std::to_string(answer->status) + ": missing certificate in response"};
  return std::move(answer->value);
}

// The device id goes into both the address and the body. Unlike registration, this sends no model
// headers.
Outcome<json::value> fdms_verify_taxpayer(std::string_view environment, std::int64_t device_id,
                                          std::string_view activation_key) {
  HttpRequest request;
  request.post = true;
  request.url = public_url(environment, device_id, "VerifyTaxpayerInformation");
  request.headers.emplace_back("Accept", "application/json");
  json::object body;
  body["activationKey"] = activation_key;
  body["deviceID"] = device_id;
  request.json_body = json::to_text(json::value(std::move(body)));
  auto answer = send_public(std::move(request));
  if (!answer) return answer.failure();
  if (!success_status(answer->status)) return public_refusal(*answer);
  return std::move(answer->value);
}

}  // namespace vk::fiscal
