// The floor of a durable collection write, with OpenSSL, boost::json and
// system calls alone, sharing no code with the store: the documents' text
// sealed and put in Base64 a piece at a time, then written to a new file,
// synced and renamed into place.
#pragma once

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <boost/json/serializer.hpp>
#include <cstring>
#include <filesystem>
#include <string>

#include "json/json.hpp"

namespace vk::bench {

// The documents' text (boost::json's serializer, a piece at a time) sealed
// with AES-256-GCM under a fixed key and nonce and put in Base64, straight
// into one buffer reserved from the size of the file it replaces, inside an
// envelope of the store's shape: the floor's own sealing.
inline std::string floor_seal(const json::array& docs, std::size_t reserve) {
  static const unsigned char key[32] = {7}, iv[12] = {1, 2, 3};
  static const unsigned char aad[] = "varkona:floor";
  std::string out = R"({"v":1,"algo":"AES-256-GCM","iv":"AAAAAAAAAAAAAAAA","tag":"AAAAAAAAAAAAAAAAAAAAAA==","data":")";
  out.reserve(reserve);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, iv);
  EVP_EncryptUpdate(ctx, nullptr, &len, aad, sizeof aad - 1);
  constexpr std::size_t kPiece = 3 * 16 * 1024;
  char text[kPiece];
  unsigned char sealed[kPiece + 32];
  std::size_t held = 0;  // sealed bytes not yet in Base64 (fewer than three)
  auto to_base64 = [&](bool last) {
    const std::size_t whole = last ? held : held / 3 * 3;
    const std::size_t at = out.size();
    out.resize(at + (whole + 2) / 3 * 4 + 1);
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), sealed, static_cast<int>(whole));
    out.resize(at + static_cast<std::size_t>(n));
    std::memmove(sealed, sealed + whole, held - whole);
    held -= whole;
  };
  boost::json::serializer writer;
  writer.reset(&docs);
  while (!writer.done()) {
    const std::string_view piece = writer.read(text, kPiece);
    EVP_EncryptUpdate(ctx, sealed + held, &len, reinterpret_cast<const unsigned char*>(piece.data()),
                      static_cast<int>(piece.size()));
    held += static_cast<std::size_t>(len);
    to_base64(false);
  }
  EVP_EncryptFinal_ex(ctx, sealed + held, &len);
  held += static_cast<std::size_t>(len);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, sealed + held);
  held += 16;
  EVP_CIPHER_CTX_free(ctx);
  to_base64(true);
  out += "\"}";
  return out;
}

// Writes the text to a new file, syncs it, renames it into place and syncs
// the folder, with the system calls alone.
inline void floor_put(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
  const auto temp = dir / ("floor-" + name), done = dir / ("floor-done-" + name);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  for (std::size_t at = 0; fd >= 0 && at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  ::rename(temp.c_str(), done.c_str());
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Appends the text and a line feed to the file (opened once, kept open) and
// syncs its data: the floor of one record of a write-ahead log.
class FloorAppend {
 public:
  explicit FloorAppend(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {}
  FloorAppend(const FloorAppend&) = delete;
  FloorAppend& operator=(const FloorAppend&) = delete;
  ~FloorAppend() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool append(std::string text) {
    text.push_back('\n');
    for (std::size_t at = 0; fd_ >= 0 && at < text.size();) {
      const ssize_t n = ::write(fd_, text.data() + at, text.size() - at);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return fd_ >= 0 && ::fdatasync(fd_) == 0;
  }

 private:
  int fd_;
};

}  // namespace vk::bench
