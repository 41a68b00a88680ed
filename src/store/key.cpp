// The at-rest key. LOCAL_DB_ENCRYPTION_KEY is read at every call; a
// passphrase's scrypt result is remembered per exact passphrase text for the
// life of the process, so scrypt runs once per passphrase, not per file.
#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "core/unicode.hpp"
#include "store/crypto.hpp"
#include "store/key_settings.hpp"

namespace vk::store {

namespace {

constexpr std::uint64_t kScryptN = 1u << 14;
constexpr std::uint64_t kScryptR = 8;
constexpr std::uint64_t kScryptP = 1;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Key> raw_key(std::string_view text) {
  if (text.size() != 64) return std::nullopt;
  Key key;
  for (std::size_t i = 0; i < 32; ++i) {
    int hi = hex_value(text[2 * i]), lo = hex_value(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return key;
}

std::string openssl_error_text() {
  unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "scrypt failed";
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

Result<Key> scrypt_key(const std::string& passphrase) {
  static std::mutex mu;
  static std::map<std::string, Key> remembered;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = remembered.find(passphrase);
    if (it != remembered.end()) return it->second;
  }
  Key key;
  const std::string_view salt = db_key_salt();
  // 128 * r * N bytes of working memory, and some room.
  const std::uint64_t max_mem = 128 * kScryptR * kScryptN + (1u << 20);
  if (EVP_PBE_scrypt(passphrase.data(), passphrase.size(), reinterpret_cast<const unsigned char*>(salt.data()),
                     salt.size(), kScryptN, kScryptR, kScryptP, max_mem, key.data(), key.size()) != 1)
    return err(openssl_error_text());
  std::lock_guard<std::mutex> lock(mu);
  if (remembered.size() >= 16) remembered.clear();
  remembered.emplace(passphrase, key);
  return key;
}

}  // namespace

Result<Key> derive_db_key() {
  const char* env = std::getenv("LOCAL_DB_ENCRYPTION_KEY");
  std::string text = env && unicode::is_valid_utf8(env) ? unicode::trim(env) : std::string();
  if (text.empty()) {
    auto fallback = default_db_passphrase();
    if (!fallback) return err(fallback.error());
    return scrypt_key(*fallback);
  }
  if (auto key = raw_key(text)) return *key;
  return scrypt_key(text);
}

}  // namespace vk::store
