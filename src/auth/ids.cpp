#include "auth/ids.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "store/crypto.hpp"
#include "store/time.hpp"

namespace vk::auth {

namespace {

// Six bytes that stay unique within the process even if the operating
// system's random source fails: a digest of a counter and the clock.
void fallback_bytes(unsigned char out[6]) {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t parts[2] = {counter++, static_cast<std::uint64_t>(
                                           std::chrono::steady_clock::now().time_since_epoch().count())};
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(parts, sizeof parts, md, &len, EVP_sha256(), nullptr);
  std::copy(md, md + 6, out);
}

}  // namespace

std::string new_offline_user_id() {
  unsigned char rnd[6];
  if (!store::random_bytes(rnd, sizeof rnd)) fallback_bytes(rnd);
  std::int64_t ms = std::max<std::int64_t>(0, store::now_millis());
  return "offline_" + std::to_string(ms) + "_" +
         store::hex_encode(std::string_view(reinterpret_cast<const char*>(rnd), sizeof rnd));
}

}  // namespace vk::auth
