// Plain files of the secrets folder (the accounts file and session.json).
// They are replaced whole: the new text goes to a temporary file in the same
// folder (mode 0600), is flushed to disk, and then renamed over the old file,
// so a crash leaves either the old or the new content, never a torn file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vk::auth {

// The file's text; none when the file does not exist. An unreadable file, or
// one that is not UTF-8, gives the operating system's style of error text.
Result<std::optional<std::string>> read_secret_file(const std::filesystem::path& file);

// Atomically replaces (or creates) the file with the text.
Status write_secret_file(const std::filesystem::path& file, std::string_view text);

}  // namespace vk::auth
