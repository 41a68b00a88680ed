/*
 * Makes and checks password digests in two forms. hash_password writes the libsodium text for new
 * passwords, while verify_password_hex tells the forms apart by their shape and compares
 * accordingly.
 */
#include "auth/password.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sodium.h>

#include "store/crypto.hpp"

namespace vk::auth {

namespace {

bool sodium_ready() {
  // The static runs sodium_init once, even with several threads; it gives 0 or 1 on success and -1
  // on failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool is_lower_hex_digest(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

Result<std::string> hash_password(std::string_view password) {
  if (!sodium_ready()) return err("password hashing unavailable");
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return err("password hashing failed");
  return std::string(out);
}

std::string hash_password_hex(std::string_view password) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(password.data(), password.size(), md, &len, EVP_sha256(), nullptr);
  return store::hex_encode(std::string_view(reinterpret_cast<const char*>(md), len));
}

bool verify_password_hex(std::string_view password, std::string_view stored) {
  // A libsodium text starts with a dollar sign, so it can't pass for 64 hex digits and the two
  // branches never mix.
  if (is_lower_hex_digest(stored)) {
    std::string mine = hash_password_hex(password);
    return mine.size() == stored.size() && CRYPTO_memcmp(mine.data(), stored.data(), mine.size()) == 0;
  }
  if (!sodium_ready()) return false;
  // The text plus its terminator must fit in crypto_pwhash_STRBYTES, so the longest accepted is
  // one byte less.
  if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
  std::string z(stored);  // the verifier wants a terminated text
  return crypto_pwhash_str_verify(z.c_str(), password.data(), password.size()) == 0;
}

}  // namespace vk::auth
