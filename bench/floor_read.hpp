// The floor of a collection read, with OpenSSL, boost::json and system
// calls alone, sharing no code with the store: the file read whole, its
// Base64 decoded by OpenSSL's block coder, AES-256-GCM opened with its tag
// checked, the plaintext parsed by boost::json into a monotonic arena.
#pragma once

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <cstring>
#include <string>
#include <string_view>

namespace vk::bench {

inline std::string read_file(const std::string& path) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return out;
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return out;
}

// AES-256-GCM of the bytes in place of what the store does around it: the
// ciphertext and its tag after it; a decryption checks the tag and gives
// nothing when it does not match.
inline std::string gcm(bool encrypt, const std::string& in, const unsigned char* key) {
  static const unsigned char iv[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  static const unsigned char aad[] = "varkona:bench";
  constexpr std::size_t kTag = 16;
  if (!encrypt && in.size() < kTag) return {};
  const std::size_t body = encrypt ? in.size() : in.size() - kTag;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(body + kTag, '\0');
  int len = 0, fin = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const auto* i = reinterpret_cast<const unsigned char*>(in.data());
  bool ok;
  if (encrypt) {
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, iv);
    EVP_EncryptUpdate(ctx, nullptr, &len, aad, sizeof aad - 1);
    EVP_EncryptUpdate(ctx, o, &len, i, static_cast<int>(body));
    ok = EVP_EncryptFinal_ex(ctx, o + len, &fin) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTag, o + len + fin) == 1;
    out.resize(static_cast<std::size_t>(len + fin) + kTag);
  } else {
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, iv);
    EVP_DecryptUpdate(ctx, nullptr, &len, aad, sizeof aad - 1);
    EVP_DecryptUpdate(ctx, o, &len, i, static_cast<int>(body));
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTag, const_cast<unsigned char*>(i + body));
    ok = EVP_DecryptFinal_ex(ctx, o + len, &fin) == 1;
    out.resize(static_cast<std::size_t>(len + fin));
  }
  EVP_CIPHER_CTX_free(ctx);
  return ok ? out : std::string();
}

// Base64 with OpenSSL's block coder: no line breaks, padded.
inline std::string floor_base64(const std::string& in) {
  std::string out((in.size() + 2) / 3 * 4 + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

inline std::string floor_unbase64(const std::string& in) {
  std::string out(in.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  if (n < 0) return {};
  std::size_t pad = 0;
  for (std::size_t k = in.size(); k > 0 && pad < 2 && in[k - 1] == '='; --k) ++pad;
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

// The 32 bytes of a key given as 64 hexadecimal digits.
inline std::string key_of_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// The text of one string member of the envelope, found by its name.
inline std::string_view envelope_field(std::string_view text, std::string_view name) {
  const std::string key = "\"" + std::string(name) + "\":\"";
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + key.size();
  const std::size_t to = text.find('"', from);
  return to == std::string_view::npos ? std::string_view() : text.substr(from, to - from);
}

// A collection file of the store's format opened as a floor does it: the
// file read whole, the envelope's iv, tag and data found and decoded,
// the ciphertext opened under `key` (32 bytes) and `aad`, and the
// plaintext parsed into `arena`. Null when anything fails.
inline boost::json::value floor_open_collection(const std::string& path, const std::string& key, std::string_view aad,
                                                boost::json::monotonic_resource& arena) {
  std::string text = read_file(path);
  const std::string iv = floor_unbase64(std::string(envelope_field(text, "iv")));
  const std::string tag = floor_unbase64(std::string(envelope_field(text, "tag")));
  std::string data = floor_unbase64(std::string(envelope_field(text, "data")));
  std::string().swap(text);
  if (iv.size() != 12 || tag.size() != 16) return nullptr;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, fin = 0;
  auto* o = reinterpret_cast<unsigned char*>(data.data());
  bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                               reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
            EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                              static_cast<int>(aad.size())) == 1 &&
            EVP_DecryptUpdate(ctx, o, &len, o, static_cast<int>(data.size())) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(tag.data())) == 1 &&
            EVP_DecryptFinal_ex(ctx, o + len, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return nullptr;
  data.resize(static_cast<std::size_t>(len + fin));
  boost::system::error_code ec;
  boost::json::value docs = boost::json::parse(data, ec, &arena);
  return ec ? boost::json::value(nullptr) : docs;
}

}  // namespace vk::bench
