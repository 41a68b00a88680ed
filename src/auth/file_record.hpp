// Reading the typed records of the secrets files (accounts, session) from
// parsed JSON: required and optional members with the reader's detail texts
// ("missing field `id`", "invalid type: integer `5`, expected a string").
// A member given as null reads as absent for the optional kinds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"

namespace vk::auth::file_record {

// Parses the file text, refusing an object that holds a key twice.
Result<json::value> parse(std::string_view text);

Result<std::string> text(const json::object& o, std::string_view key);
Result<std::optional<std::string>> opt_text(const json::object& o, std::string_view key);
Result<std::int64_t> int64(const json::object& o, std::string_view key);

}  // namespace vk::auth::file_record
