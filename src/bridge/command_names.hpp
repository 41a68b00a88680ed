// Every command name of the system. Dispatch goes by the registry alone;
// this table is the reference the registry is checked against.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vk::bridge {

inline constexpr std::size_t kCommandCount = 279;
extern const std::array<std::string_view, kCommandCount> kCommandNames;

}  // namespace vk::bridge
