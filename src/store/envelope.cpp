// The EncryptedEnvelope: {"v":1,"algo":"AES-256-GCM","iv":..,"tag":..,"data":..}
// around the compact JSON array of a collection, AES-256-GCM with a fresh
// 12-byte nonce and the file's additional data "{db}:{file name}".
#include <openssl/evp.h>

#include <memory>

#include "core/unicode.hpp"
#include "store/crypto.hpp"

namespace vk::store {

namespace {

constexpr const char* kAlgo = "AES-256-GCM";
constexpr std::size_t kIvLen = 12;
constexpr std::size_t kTagLen = 16;
// The cipher's one failure text: it names no cause.
constexpr const char* kCipherFailure = "cipher operation failed";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx new_ctx() { return CipherCtx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Ciphertext followed by the tag; none on a cipher failure.
std::optional<std::string> seal(const Key& key, std::string_view iv, std::string_view aad, std::string_view plain) {
  CipherCtx ctx = new_ctx();
  if (!ctx || plain.size() > static_cast<std::size_t>(INT32_MAX) || aad.size() > static_cast<std::size_t>(INT32_MAX))
    return std::nullopt;
  int len = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1)
    return std::nullopt;
  if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), bytes(iv)) != 1) return std::nullopt;
  if (EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(aad), static_cast<int>(aad.size())) != 1) return std::nullopt;
  std::string out(plain.size() + kTagLen, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  if (!plain.empty() && EVP_EncryptUpdate(ctx.get(), o, &written, bytes(plain), static_cast<int>(plain.size())) != 1)
    return std::nullopt;
  int final_len = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), o + written, &final_len) != 1) return std::nullopt;
  written += final_len;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen), o + written) != 1)
    return std::nullopt;
  out.resize(static_cast<std::size_t>(written) + kTagLen);
  return out;
}

// The plaintext of ciphertext-and-tag; none when it does not authenticate.
std::optional<std::string> open(const Key& key, std::string_view iv, std::string_view aad, std::string_view sealed) {
  if (iv.size() != kIvLen || sealed.size() < kTagLen) return std::nullopt;
  if (sealed.size() > static_cast<std::size_t>(INT32_MAX) || aad.size() > static_cast<std::size_t>(INT32_MAX))
    return std::nullopt;
  std::string_view cipher = sealed.substr(0, sealed.size() - kTagLen);
  std::string tag(sealed.substr(sealed.size() - kTagLen));
  CipherCtx ctx = new_ctx();
  if (!ctx) return std::nullopt;
  int len = 0;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kIvLen), nullptr) != 1)
    return std::nullopt;
  if (EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), bytes(iv)) != 1) return std::nullopt;
  if (EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(aad), static_cast<int>(aad.size())) != 1) return std::nullopt;
  std::string out(cipher.size(), '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  if (!cipher.empty() &&
      EVP_DecryptUpdate(ctx.get(), o, &written, bytes(cipher), static_cast<int>(cipher.size())) != 1)
    return std::nullopt;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen), tag.data()) != 1)
    return std::nullopt;
  int final_len = 0;
  if (EVP_DecryptFinal_ex(ctx.get(), o + written, &final_len) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(written + final_len));
  return out;
}

std::string decrypt_failed(std::string_view aad) {
  return "decrypt failed (" + std::string(aad) + "): " + kCipherFailure;
}

Result<std::string> decrypt_envelope(const json::object& env, std::string_view aad) {
  auto key = derive_db_key();
  if (!key) return err(key.error());
  auto iv = base64_decode(env.at("iv").get_string());
  if (!iv) return err(iv.error());
  auto tag = base64_decode(env.at("tag").get_string());
  if (!tag) return err(tag.error());
  auto data = base64_decode(env.at("data").get_string());
  if (!data) return err(data.error());
  if (iv->size() != kIvLen) return err(decrypt_failed(aad));
  std::string sealed = std::move(*data);
  sealed += *tag;
  auto plain = open(*key, *iv, aad, sealed);
  if (!plain) return err(decrypt_failed(aad));
  if (auto bad = unicode::utf8_error(*plain)) return err(*bad);
  return std::move(*plain);
}

// Blanks, tabs, line feeds and carriage returns only.
bool json_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text less its leading and trailing Unicode white space. Collection
// files are mostly ASCII, so the common case stays a view.
std::string_view trim_view(std::string_view text, std::string& storage) {
  std::size_t b = 0, e = text.size();
  while (b < e && json_blank(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && json_blank(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string_view inner = text.substr(b, e - b);
  auto ascii_edge = [](unsigned char c) { return c < 0x80 && !(c >= 0x09 && c <= 0x0D) && c != ' '; };
  if (inner.empty() || (ascii_edge(inner.front()) && ascii_edge(inner.back()))) return inner;
  storage = unicode::trim(inner);
  return storage;
}

}  // namespace

bool is_encrypted_envelope(const json::value& v) {
  if (!v.is_object()) return false;
  const json::object& o = v.get_object();
  const json::value* ver = o.if_contains("v");
  if (!ver) return false;
  const bool one = (ver->is_int64() && ver->get_int64() == 1) || (ver->is_uint64() && ver->get_uint64() == 1);
  if (!one) return false;
  const json::value* algo = o.if_contains("algo");
  if (!algo || !algo->is_string() || algo->get_string() != kAlgo) return false;
  for (const char* k : {"iv", "tag", "data"}) {
    const json::value* f = o.if_contains(k);
    if (!f || !f->is_string()) return false;
  }
  return true;
}

Result<std::string> encrypt_collection(const json::array& docs, std::string_view additional_data) {
  std::string plain = json::to_text(docs);
  auto key = derive_db_key();
  if (!key) return err(key.error());
  unsigned char iv[kIvLen];
  if (!random_bytes(iv, sizeof iv)) return err("the operating system's random source failed");
  std::string_view iv_view(reinterpret_cast<const char*>(iv), sizeof iv);
  auto sealed = seal(*key, iv_view, additional_data, plain);
  if (!sealed) return err("encrypt failed (" + std::string(additional_data) + "): " + kCipherFailure);
  if (sealed->size() < kTagLen) return err("ciphertext too short");
  std::string_view all(*sealed);
  std::string_view cipher = all.substr(0, all.size() - kTagLen);
  std::string_view tag = all.substr(all.size() - kTagLen);
  json::Writer w;
  w.begin_object();
  w.key("v").uinteger(1);
  w.key("algo").string(kAlgo);
  w.key("iv").string(base64_encode(iv_view));
  w.key("tag").string(base64_encode(tag));
  w.key("data").string(base64_encode(cipher));
  w.end_object();
  return w.take();
}

Result<json::array> decode_collection_file(std::string_view text, std::string_view additional_data) {
  std::string storage;
  std::string_view trimmed = trim_view(text, storage);
  if (trimmed.empty()) return json::array();
  auto parsed = json::parse_collection(trimmed);
  if (!parsed) return err("corrupt local database (" + std::string(additional_data) + ")");
  if (parsed->is_array()) return std::move(parsed->get_array());
  if (!is_encrypted_envelope(*parsed))
    return err("unsupported local database format (" + std::string(additional_data) + ")");
  auto plain = decrypt_envelope(parsed->get_object(), additional_data);
  if (!plain) return err(plain.error());
  auto docs = json::parse_collection(*plain);
  if (!docs) return err(docs.error());
  if (!docs->is_array()) return json::array();
  return std::move(docs->get_array());
}

}  // namespace vk::store
