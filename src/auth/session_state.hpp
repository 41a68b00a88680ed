// The signed-in session: a lock over the optional StoredSession. The lock
// is held only while the value is copied in or out, never across a file
// operation; a poisoned lock answers "session lock poisoned".
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace vk::auth {

struct StoredSession {
  std::string userId;
  std::string email;
  std::int64_t timestamp = 0;  // epoch milliseconds when the session began
};

class SessionState {
 public:
  static constexpr const char* kStateName = "SessionState";

  Result<std::optional<StoredSession>> get() const;
  Status set(std::optional<StoredSession> session);
  // Marks the lock poisoned (a fault while it was held).
  void poison();

  // What the session file looked like when last found to hold this
  // session (its inode, change time and size), so that an unchanged file
  // is not read again (follow_session_file).
  struct FileStamp {
    std::uint64_t inode = 0, size = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
  };
  std::optional<FileStamp> file_seen() const;
  void set_file_seen(std::optional<FileStamp> stamp);

 private:
  mutable std::mutex mu_;
  bool poisoned_ = false;
  std::optional<StoredSession> session_;
  std::optional<FileStamp> file_seen_;
};

// Reads secrets/session.json into a fresh state; a session older than 24
// hours is discarded and its file deleted. Never fails.
void restore_session(SessionState& state, const std::filesystem::path& secrets_dir);

}  // namespace vk::auth
