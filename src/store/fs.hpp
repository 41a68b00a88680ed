// Small file-system steps of the store, with the operating system's error
// texts ("{description} (os error {n})"). Folders are created with mode 0700
// and files with mode 0600.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vk::store {

// Creates the folder and every missing parent; existing folders stay as they are.
Status create_private_dirs(const std::filesystem::path& dir);

// The whole file as bytes; the errno of a failure in `errnum`.
Result<std::string> read_whole_file(const std::filesystem::path& file, int* errnum = nullptr);

inline constexpr const char* kReadOnlyDataRoot = "The data folder is read-only: nothing can be saved";

// Writes the bytes to a new or truncated file and flushes it to stable
// storage; a large file is sent to the disk a piece at a time as it is
// written, never left whole in memory for the flush. On a read-only file system the error is kReadOnlyDataRoot with
// the system's text after it.
Status write_file_synced(const std::filesystem::path& file, std::string_view bytes);

// Flushes a folder's entries (a rename inside it) to stable storage.
void sync_dir(const std::filesystem::path& dir);

}  // namespace vk::store
