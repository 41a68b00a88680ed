// PEM texts of the device's certificate and RSA key: reading the blocks of
// a text, the mutual-TLS identity made of a certificate and its key, the
// signing key (PKCS#1 first, then PKCS#8), and writing DER as PEM with
// 64-character lines ended by CR LF.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <openssl/evp.h>

#include "core/result.hpp"
#include "fiscal/http.hpp"

namespace vk::fiscal {

struct PemBlock {
  std::string label;   // "CERTIFICATE", "PRIVATE KEY", ...
  std::string der;     // the decoded bytes
  bool has_headers;    // "Proc-Type" and the like (an encrypted key)
  ~PemBlock();         // wipes the bytes
};

// Every block of the text in order; text between blocks is passed over.
// None when a block is malformed (bad Base64, no end line).
std::optional<std::vector<PemBlock>> read_pem_blocks(std::string_view text);

// The certificate and the key, each trimmed and joined by a line feed, read
// as one client identity: at least one certificate, a private key (PKCS#8,
// PKCS#1 or SEC1) and no block of another kind. None when they do not make
// one.
std::optional<ClientIdentity> read_client_identity(std::string_view certificate_pem, std::string_view key_pem);

struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

// An RSA private key: the first "RSA PRIVATE KEY" block, else the first
// "PRIVATE KEY" block. Errors: "Invalid private key: " and the PKCS#8
// reader's reason.
Result<Pkey> read_rsa_private_key(std::string_view pem);

// "-----BEGIN {label}-----", Base64 lines of 64 characters, the end line;
// every line ended by CR LF.
std::string pem_text(std::string_view label, std::string_view der);

// OpenSSL's reason for the last failure (the queue is cleared), or the
// fallback when the queue is empty.
std::string openssl_reason(std::string_view fallback);

}  // namespace vk::fiscal
