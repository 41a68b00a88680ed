// The web view's own storage (the page's local storage, IndexedDB and
// caches, SQLite files among them) lies beside the encrypted data and is as
// private as the data root: folders 0700, files 0600, whoever writes them.
#pragma once

#include <sys/types.h>

#include <filesystem>

#include "core/result.hpp"

namespace vk::shell {

// The creation mask the program runs under once the web view is made: the
// web view's processes inherit it, so every file they create is the user's
// alone.
inline constexpr mode_t kPrivateUmask = 077;

// Creates the folder (and missing parents) with mode 0700 and makes what is
// already under it private: folders 0700, files 0600 (a folder written by an
// earlier release with the usual 0755 and 0644). Links are not followed.
Status make_private_folder(const std::filesystem::path& dir);

// A file the user asked for (a download, a printed PDF) made by a process
// under kPrivateUmask gets the mode the user's own creation mask gives.
void give_user_mode(const std::filesystem::path& file, mode_t user_umask);

}  // namespace vk::shell
