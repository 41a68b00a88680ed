// Which running program a launch belongs to: one window for each data root.
// A launch on a data root that is open already hands over to that window
// (src/shell/single_instance.cpp); a launch on another data root is a
// program of its own, as two organisations' windows side by side are.
#pragma once

#include <filesystem>
#include <string>

namespace vk::shell {

// The data root written one way only: absolute, its symbolic links, "." and
// ".." resolved as far as the folders exist, with no trailing separator.
std::filesystem::path root_identity_path(const std::filesystem::path& data_root);

// The application id (and D-Bus name) of the program on `data_root`: the
// identifier, ".root_" and the first 32 hexadecimal digits of the SHA-256 of
// root_identity_path, so every spelling of one folder gives one id.
std::string instance_id(const std::filesystem::path& data_root);

}  // namespace vk::shell
