/*
 * Turns 12 random bytes into a hex id; the throwing form calls the one that answers an error, so a
 * failed source never yields an id.
 */
#include "store/object_id.hpp"

#include <stdexcept>

#include "store/crypto.hpp"
#include "store/time.hpp"

namespace vk::store {

Result<std::string> try_new_object_id() {
  unsigned char bytes[12];
  if (!random_bytes(bytes, sizeof bytes)) return err(kRandomSourceFailed);
  return hex_encode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string new_object_id() {
  auto id = try_new_object_id();
  if (!id) throw std::runtime_error(id.error());
  return std::move(id).value();
}

}  // namespace vk::store
