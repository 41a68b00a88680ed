// A throw-away data root for tests: a fresh folder with db/varkona and
// secrets, a raw at-rest key in LOCAL_DB_ENCRYPTION_KEY (so no test pays for
// scrypt unless it asks to), and the AppState over it.
#pragma once

#include <filesystem>
#include <string>

#include "store/paths.hpp"

namespace vk::testing {

class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& path() const { return root_; }
  store::AppState& app() { return app_; }
  std::filesystem::path db() const { return root_ / "db" / "varkona"; }
  std::filesystem::path secrets() const { return root_ / "secrets"; }

 private:
  std::filesystem::path root_;
  store::AppState app_;
};

inline constexpr const char* kTestKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

}  // namespace vk::testing
