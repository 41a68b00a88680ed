#include "shell_core/instance.hpp"

#include <openssl/evp.h>

#include <system_error>

#include "shell_core/identity.hpp"
#include "store/crypto.hpp"

namespace vk::shell {

std::filesystem::path root_identity_path(const std::filesystem::path& data_root) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(data_root, ec);
  if (ec) p = data_root;
  // Folders that exist are followed through their links; the part that does
  // not exist yet cannot be a link and is only normalised.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(p, ec);
  p = ec ? p.lexically_normal() : resolved.lexically_normal();
  while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

std::string instance_id(const std::filesystem::path& data_root) {
  const std::filesystem::path root = root_identity_path(data_root);
  const std::string& text = root.native();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr);
  std::string hex = store::hex_encode(std::string_view(reinterpret_cast<const char*>(md), 16));
  return std::string(kIdentifier) + ".root_" + hex;
}

}  // namespace vk::shell
