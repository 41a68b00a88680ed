/*
 * Decodes PEM text into DER blocks and OpenSSL keys, and writes DER and keys back as PEM. The two
 * key readers start from read_pem_blocks, pick blocks by label and decode them as PKCS#8 or as a
 * key of a named type. OpenSSL reports failures through an error queue that belongs to the thread,
 * so the readers clear it around their attempts, and openssl_reason takes the newest entry and
 * empties the rest. Decoded block bytes and the joined identity text are wiped after use.
 */
#include "fiscal/pem.hpp"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "core/unicode.hpp"
#include "store/crypto.hpp"

namespace vk::fiscal {

namespace {

struct BioDeleter {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioDeleter>;

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Null stands for DER that does not decode or a key OpenSSL cannot build. The d2i call advances
// the pointer it is given, so p is a throwaway copy; the key is built separately from info, which
// is therefore freed on both outcomes.
Pkey decode_pkcs8(const std::string& der) {
  const unsigned char* p = bytes(der);
  PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
  if (!info) return nullptr;
  Pkey key(EVP_PKCS82PKEY(info));
  PKCS8_PRIV_KEY_INFO_free(info);
  return key;
}

Pkey decode_typed(int type, const std::string& der) {
  const unsigned char* p = bytes(der);
  return Pkey(d2i_PrivateKey(type, nullptr, &p, static_cast<long>(der.size())));
}

// With no cipher passed the key is written unencrypted, and as PKCS#8 whichever form it was read
// from. An empty string means failure.
std::string write_key_pem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_secmem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
  char* data = nullptr;
  long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

}  // namespace

// Declaring this destructor suppresses the implicit move, so a growing vector copies its blocks
// and wipes each old one here.
PemBlock::~PemBlock() { OPENSSL_cleanse(der.data(), der.size()); }

// The fallback also serves an error code that has no reason text.
std::string openssl_reason(std::string_view fallback) {
  unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  if (e == 0) return std::string(fallback);
  const char* reason = ERR_reason_error_string(e);
  return reason ? std::string(reason) : std::string(fallback);
}

std::optional<std::vector<PemBlock>> read_pem_blocks(std::string_view text) {
  std::vector<PemBlock> blocks;
  Bio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!bio) return std::nullopt;
  // An entry left by earlier OpenSSL work would be taken for a malformed block after the loop.
  ERR_clear_error();
  for (;;) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long len = 0;
    if (PEM_read_bio(bio.get(), &name, &header, &data, &len) != 1) break;
    PemBlock& b = blocks.emplace_back();
    b.label = name;
    b.der.assign(reinterpret_cast<char*>(data), static_cast<std::size_t>(len));
    b.has_headers = header && header[0] != '\0';
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_clear_free(data, static_cast<std::size_t>(len));
  }
  // The loop ends on "no start line" when the text is used up; anything
  // else is a malformed block.
  unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  if (e != 0 && !(ERR_GET_LIB(e) == ERR_LIB_PEM && ERR_GET_REASON(e) == PEM_R_NO_START_LINE)) return std::nullopt;
  return blocks;
}

std::optional<ClientIdentity> read_client_identity(std::string_view certificate_pem, std::string_view key_pem) {
  // The line feed keeps the certificate's end line and the key's begin line apart once both are
  // trimmed.
  std::string joined = unicode::trim(certificate_pem) + "\n" + unicode::trim(key_pem);
  auto blocks = read_pem_blocks(joined);
  OPENSSL_cleanse(joined.data(), joined.size());
  if (!blocks) return std::nullopt;
  ClientIdentity identity;
  Pkey key;
  int certificates = 0;
  for (const auto& b : *blocks) {
    if (b.has_headers) return std::nullopt;
    if (b.label == "CERTIFICATE") {
      const unsigned char* p = bytes(b.der);
      // Decoded only to prove that it is a certificate; the text is rebuilt from the same DER.
      X509* cert = d2i_X509(nullptr, &p, static_cast<long>(b.der.size()));
      if (!cert) return std::nullopt;
      X509_free(cert);
      identity.certificate_pem += pem_text(b.label, b.der);
      ++certificates;
    } else if (b.label == "PRIVATE KEY" || b.label == "RSA PRIVATE KEY" || b.label == "EC PRIVATE KEY") {
      // Later keys are skipped before decoding, so a damaged second key does not spoil the
      // identity.
      if (key) continue;  // the first key is the identity's
      key = b.label == "PRIVATE KEY"       ? decode_pkcs8(b.der)
            : b.label == "RSA PRIVATE KEY" ? decode_typed(EVP_PKEY_RSA, b.der)
                                           : decode_typed(EVP_PKEY_EC, b.der);
      if (!key) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  ERR_clear_error();
  if (certificates == 0 || !key) return std::nullopt;
  identity.private_key_pem = write_key_pem(key.get());
  if (identity.private_key_pem.empty()) return std::nullopt;
  return identity;
}

Result<Pkey> read_rsa_private_key(std::string_view pem) {
  auto blocks = read_pem_blocks(pem);
  if (blocks) {
    for (const auto& b : *blocks) {
      if (b.label != "RSA PRIVATE KEY" || b.has_headers) continue;
      if (Pkey key = decode_typed(EVP_PKEY_RSA, b.der)) return key;
      break;
    }
  }
  // Drops the errors of a failed PKCS#1 attempt, so a reason given below belongs to the PKCS#8
  // one.
  ERR_clear_error();
  std::string reason = "no PRIVATE KEY block found";
  if (!blocks) reason = "malformed PEM text";
  else {
    for (const auto& b : *blocks) {
      if (b.label != "PRIVATE KEY") continue;
      Pkey key = decode_pkcs8(b.der);
      if (!key) {
        reason = "malformed PKCS#8 key: " + openssl_reason("unreadable DER");
      } else if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        reason = "the key is not an RSA key";
      } else {
        return key;
      }
      break;
    }
  }
  return err("Invalid private key: " + reason);
}

std::string pem_text(std::string_view label, std::string_view der) {
  const std::string b64 = store::base64_encode(der);
  std::string out = "-----BEGIN " + std::string(label) + "-----\r\n";
  // The last append takes what is left: 100 Base64 characters give lines of 64 and 36, and exactly
  // 128 give two lines with no empty third.
  for (std::size_t i = 0; i < b64.size(); i += 64) {
    out.append(b64, i, 64);
    out += "\r\n";
  }
  out += "-----END " + std::string(label) + "-----\r\n";
  return out;
}

}  // namespace vk::fiscal
