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
#include <algorithm>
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

// AES-256-GCM opened in place: the plaintext of `data` under the 12-byte
// `iv`, the 16-byte `tag`, `key` (32 bytes) and `aad`; empty when the tag
// does not match (or the plaintext is empty).
inline std::string floor_decrypt(const std::string& iv, const std::string& tag, std::string data,
                                 const std::string& key, std::string_view aad) {
  if (iv.size() != 12 || tag.size() != 16) return {};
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
  if (!ok) return {};
  data.resize(static_cast<std::size_t>(len + fin));
  return data;
}

// A collection file of the store's format opened with nothing kept: read a
// megabyte at a time, the envelope's iv and tag found in the first piece,
// its data's Base64 decoded and decrypted as it comes (OpenSSL's block
// coder, AES-256-GCM under `key` and `aad`, the tag checked at the end),
// each piece let go of as the next is read. The plaintext's bytes, or -1
// when the file does not open.
inline long long floor_stream_open(const std::string& path, const std::string& key, std::string_view aad) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  constexpr std::size_t kPiece = 1 << 20;
  std::string in, out(kPiece, '\0');
  std::string pending;  // Base64 symbols left over from the last piece (fewer than four)
  std::string piece(kPiece, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string iv, tag;
  bool begun = false, ended = false, ok = true;
  long long plain = 0;
  while (ok && !ended) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n <= 0) break;
    std::string_view got(piece.data(), static_cast<std::size_t>(n));
    if (!begun) {
      in.append(got);
      const std::size_t at = in.find("\"data\":\"");
      if (at == std::string::npos) continue;
      iv = floor_unbase64(std::string(envelope_field(in, "iv")));
      tag = floor_unbase64(std::string(envelope_field(in, "tag")));
      ok = iv.size() == 12 && tag.size() == 16 &&
           EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
           EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                              reinterpret_cast<const unsigned char*>(iv.data())) == 1;
      int len = 0;
      ok = ok && EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                                   static_cast<int>(aad.size())) == 1;
      pending = in.substr(at + 8);
      got = {};
      begun = true;
    }
    pending.append(got);
    std::size_t end = pending.find('"');
    ended = end != std::string::npos;
    if (!ended) end = pending.size() / 4 * 4;
    std::string_view symbols(pending.data(), end);
    while (ok && !symbols.empty()) {
      // Whole groups of four, the last (padded) one only at the end.
      const std::size_t take = std::min<std::size_t>(symbols.size(), kPiece / 3 * 4);
      const std::string chunk(symbols.substr(0, take));
      const std::string bytes = floor_unbase64(chunk);
      int len = 0;
      ok = EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                             reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) == 1;
      plain += len;
      symbols.remove_prefix(take);
    }
    pending.erase(0, end);
  }
  int fin = 0;
  ok = ok && ended && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
       EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()), &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  ::close(fd);
  return ok ? plain + fin : -1;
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
  data = floor_decrypt(iv, tag, std::move(data), key, aad);
  if (data.empty()) return nullptr;
  boost::system::error_code ec;
  boost::json::value docs = boost::json::parse(data, ec, &arena);
  return ec ? boost::json::value(nullptr) : docs;
}

}  // namespace vk::bench
