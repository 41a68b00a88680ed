/*
 * Creates a device identity: generates an RSA key, signs a certificate request with it, has the
 * service issue a certificate and, in register_fiscal_device, stores both in the organisation's
 * settings. Each step ends the chain when it fails, and the settings are written only after the
 * service has answered, so a refused registration leaves them as they were. The OpenSSL objects
 * sit in owning pointers, which lets the early returns free them.
 */
#include "fiscal/registration.hpp"

#include <openssl/crypto.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "auth/guards.hpp"
#include "fiscal/pem.hpp"
#include "fiscal/read.hpp"
#include "fiscal/settings.hpp"
#include "fiscal/signature.hpp"
#include "fiscal/transport.hpp"

namespace vk::fiscal {

namespace {

struct ReqDeleter {
  void operator()(X509_REQ* r) const { X509_REQ_free(r); }
};
struct PkeyCtxDeleter {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct P8Deleter {
  void operator()(PKCS8_PRIV_KEY_INFO* p) const { PKCS8_PRIV_KEY_INFO_free(p); }
};

// The conditions run left to right, so a null context stops the chain before it is used. raw is
// set only by a successful key generation and passes straight to its owner.
Result<Pkey> generate_key() {
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
  EVP_PKEY* raw = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), kDeviceKeyBits) <= 0 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
    return err("Key generation failed: " + openssl_reason("RSA key generation"));
  return Pkey(raw);
}

// Given a null der, the encoder allocates the buffer itself. It holds the unencrypted key, so it
// is wiped as it is freed.
Result<std::string> pkcs8_der(EVP_PKEY* key) {
  std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Deleter> info(EVP_PKEY2PKCS8(key));
  if (!info) return err("Key generation failed: " + openssl_reason("PKCS#8 encoding"));
  unsigned char* der = nullptr;
  int len = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der);
  if (len <= 0) return err("Key generation failed: " + openssl_reason("PKCS#8 encoding"));
  std::string out(reinterpret_cast<char*>(der), static_cast<std::size_t>(len));
  OPENSSL_clear_free(der, static_cast<std::size_t>(len));
  return out;
}

// The signature covers the subject and the public key, so signing has to come last; a field
// changed after it would make the request invalid.
Result<std::unique_ptr<X509_REQ, ReqDeleter>> build_request(std::string_view common_name, EVP_PKEY* key) {
  std::unique_ptr<X509_REQ, ReqDeleter> req(X509_REQ_new());
  auto fail = [] { return err("CSR generation failed: " + openssl_reason("certificate request")); };
  // Version 0 is how PKCS#10 encodes its version 1.
  if (!req || X509_REQ_set_version(req.get(), 0) != 1) return fail();
  X509_NAME* name = X509_REQ_get_subject_name(req.get());
  // OpenSSL refuses a common name of more than 64 characters. The fixed parts of
  // device_common_name take 17 with a ten-digit id (6 for the prefix, 1 for the dash, 10 for the
  // id), which leaves 47 for the serial number.
  if (X509_NAME_add_entry_by_NID(name, NID_commonName, MBSTRING_UTF8,
                                 reinterpret_cast<const unsigned char*>(common_name.data()),
                                 static_cast<int>(common_name.size()), -1, 0) != 1)
    return fail();
  if (X509_REQ_set_pubkey(req.get(), key) != 1) return fail();
  if (X509_REQ_sign(req.get(), key, EVP_sha256()) <= 0) return fail();
  return req;
}

}  // namespace

// Serial "SN1" and device 42 give ZIMRA-SN1-0000000042.
std::string device_common_name(std::string_view serial_no, std::int64_t device_id) {
  return "ZIMRA-" + std::string(serial_no) + "-" + pad10(device_id);
}

// The key text and the request come from the same key pair; a certificate issued for the request
// works only with that key, so the two must stay together.
Result<KeyAndRequest> make_key_and_request(std::string_view common_name) {
  auto key = generate_key();
  if (!key) return std::move(key).take_error();
  auto der = pkcs8_der(key->get());
  if (!der) return std::move(der).take_error();
  KeyAndRequest out;
  out.private_key_pem = pem_text("PRIVATE KEY", *der);
  // The PEM text now carries the key, so this second copy is wiped.
  OPENSSL_cleanse(der->data(), der->size());

  auto req = build_request(common_name, key->get());
  if (!req) return std::move(req).take_error();
  unsigned char* csr = nullptr;
  int len = i2d_X509_REQ(req->get(), &csr);
  if (len <= 0) return err("CSR PEM failed: " + openssl_reason("request encoding"));
  out.csr_pem = pem_text("CERTIFICATE REQUEST", std::string_view(reinterpret_cast<char*>(csr), len));
  // The request holds only public data, so a plain free is enough here.
  OPENSSL_free(csr);
  return out;
}

// Failures before the service call become Failures that are not offline; a failure of the call
// itself is passed on with its own flag.
Outcome<DeviceCertificate> create_device_certificate(std::string_view environment, std::int64_t device_id,
                                                     std::string_view serial_no, std::string_view activation_key,
                                                     const std::optional<std::string>& model_name,
                                                     const std::optional<std::string>& model_version) {
  auto made = make_key_and_request(device_common_name(serial_no, device_id));
  if (!made) return std::move(made).take_error();
  auto answer = fdms_register_device(environment, device_id, activation_key, made->csr_pem, model_name, model_version);
  if (!answer) {
    // Without a certificate this key has no further use, as another attempt generates its own.
    OPENSSL_cleanse(made->private_key_pem.data(), made->private_key_pem.size());
    return answer.failure();
  }
  DeviceCertificate out;
  out.private_key_pem = std::move(made->private_key_pem);
  out.certificate_pem = *member_text(*answer, "certificate");
  out.csr_pem = std::move(made->csr_pem);
  out.operation_id = member_text(*answer, "operationID");
  return out;
}

Outcome<json::value> register_fiscal_device(const store::AppState& app, const auth::SessionState& session,
                                            const std::string& environment, std::int64_t device_id,
                                            const std::string& serial_no, const std::string& activation_key,
                                            const std::optional<std::string>& model_name,
                                            const std::optional<std::string>& model_version) {
  // Checked first, so a refused session neither costs a key generation nor reaches the service.
  auto ctx = require_fiscal_owner(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto made = create_device_certificate(environment, device_id, serial_no, activation_key, model_name, model_version);
  if (!made) return made.failure();
  json::object fields;
  // While this is false, fiscalise_sale answers plain success and sends nothing, so registering
  // alone does not start fiscalisation.
  fields["enabled"] = false;
  fields["environment"] = environment;
  fields["deviceId"] = device_id;
  fields["deviceSerialNo"] = serial_no;
  fields["activationKey"] = activation_key;
  // The defaults go into the settings only; the service was given the optional values as they
  // came.
  fields["deviceModelName"] = model_name.value_or("VarkonaPOS");
  fields["deviceModelVersion"] = model_version.value_or("v1");
  fields["certificatePem"] = made->certificate_pem;
  fields["privateKeyPem"] = made->private_key_pem;
  OPENSSL_cleanse(made->private_key_pem.data(), made->private_key_pem.size());
  auto stored = upsert_org_record(app, kSettingsCollection, ctx->companyId, fields);
  if (!stored) return std::move(stored).take_error();
  json::object answer;
  // The operation id is optional in the service's answer and is reported as null when absent.
  answer["operationID"] = made->operation_id ? json::value(*made->operation_id) : json::value(nullptr);
  answer["hasCertificate"] = true;
  answer["orgId"] = ctx->companyId;
  return json::value(std::move(answer));
}

Outcome<json::value> verify_taxpayer(const store::AppState& app, const auth::SessionState& session,
                                     std::int64_t device_id, const std::string& activation_key,
                                     const std::string& environment) {
  // Asks for require_session only, where registration asks for require_fiscal_owner. Nothing is
  // stored, and a transport failure keeps its offline flag.
  if (auto ctx = auth::require_session(app, session); !ctx) return std::move(ctx).take_error();
  return fdms_verify_taxpayer(environment, device_id, activation_key);
}

}  // namespace vk::fiscal
