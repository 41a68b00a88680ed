// Where a page download lands when a download folder is configured
// (VARKONA_DOWNLOAD_DIR): the suggested name reduced to a plain file name,
// made unique in the folder ("report.csv", "report (1).csv", ...).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vk::shell {

// The last path segment, without control characters; "download" when
// nothing usable is left ("", ".", "..").
std::string safe_file_name(std::string_view suggested);

std::filesystem::path unique_download_path(const std::filesystem::path& dir, std::string_view suggested);

}  // namespace vk::shell
