/*
 * Makes a folder under the system temp directory, named by two random numbers to keep roots apart,
 * and deletes it on destruction, dropping any error instead of throwing.
 */
#include "support/temp_root.hpp"

#include <cstdlib>
#include <random>

namespace vk::testing {

TempRoot::TempRoot() {
  std::random_device rd;
  root_ = std::filesystem::temp_directory_path() /
          ("vk-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(root_ / "db" / "varkona");
  std::filesystem::create_directories(root_ / "secrets");
  ::setenv("LOCAL_DB_ENCRYPTION_KEY", kTestKey, 1);
  app_.data_root = root_;
}

TempRoot::~TempRoot() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

}  // namespace vk::testing
