/*
 * Keeps the signed-in session in step between session.json and SessionState. Start-up restores it
 * from the file, sign-in writes the file and then the memory, and sign-out removes the file and
 * then clears the memory. current_session reads only the memory copy and tests its age each time,
 * so follow_session_file has to run first to notice changes made by another process.
 */
#include "auth/session.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <sys/stat.h>

#include "auth/accounts.hpp"
#include "auth/file_record.hpp"
#include "auth/secret_file.hpp"
#include "json/record_reader.hpp"
#include "store/fs.hpp"
#include "store/time.hpp"

namespace vk::auth {

namespace fs = std::filesystem;

fs::path session_file(const fs::path& secrets_dir) { return secrets_dir / "session.json"; }

std::string session_text(const StoredSession& s) {
  json::Writer w(true);
  w.begin_object();
  w.key("userId").string(s.userId);
  w.key("email").string(s.email);
  w.key("timestamp").integer(s.timestamp);
  w.end_object();
  return w.take();
}

Result<StoredSession> parse_session(std::string_view text) {
  auto parsed = file_record::parse(text);
  if (!parsed) return std::move(parsed).take_error();
  if (!parsed->is_object()) return err(json::invalid_type(*parsed, "struct StoredSession"));
  const json::object& o = parsed->get_object();
  auto user = file_record::text(o, "userId");
  if (!user) return std::move(user).take_error();
  auto email = file_record::text(o, "email");
  if (!email) return std::move(email).take_error();
  auto ts = file_record::int64(o, "timestamp");
  if (!ts) return std::move(ts).take_error();
  return StoredSession{std::move(user).value(), std::move(email).value(), *ts};
}

std::int64_t clock_millis() { return std::max<std::int64_t>(0, store::now_millis()); }

bool session_valid(const StoredSession& s, std::int64_t now_ms) {
  // An age that does not fit in 64 bits (a timestamp far in the past or
  // future, as a hand-edited file may hold) counts as expired.
  std::int64_t diff = 0;
  // The builtin returns true on overflow. With a timestamp of 1,000 the session holds at
  // 86,401,000 and is over at 86,401,001; a timestamp ahead of the clock gives a negative age,
  // which passes.
  if (__builtin_sub_overflow(now_ms, s.timestamp, &diff)) return false;
  return diff <= kSessionMillis;
}

// A missing, unreadable or malformed file leaves the state as it was and the file in place; only
// an expired session is deleted, and a failed removal is ignored.
void restore_session(SessionState& state, const fs::path& secrets_dir) {
  fs::path file = session_file(secrets_dir);
  auto text = read_secret_file(file);
  if (!text || !*text) return;
  auto session = parse_session(**text);
  if (!session) return;
  if (!session_valid(*session, clock_millis())) {
    std::error_code ec;
    fs::remove(file, ec);
    return;
  }
  (void)state.set(std::move(session).value());
}

StoredSession new_session(std::string_view user_id, std::string_view email) {
  return StoredSession{std::string(user_id), std::string(email), clock_millis()};
}

void stage_session(store::Intent& intent, const StoredSession& s) {
  // With an empty folder session_file yields the bare name, so the file name is defined in one
  // place.
  intent.write_secret(session_file({}).filename().string(), session_text(s));
}

Status save_session(const fs::path& secrets_dir, SessionState& state, std::string_view user_id,
                    std::string_view email) {
  StoredSession s = new_session(user_id, email);
  if (auto w = write_secret_file(session_file(secrets_dir), session_text(s)); !w) return w;
  return state.set(std::move(s));
}

std::optional<StoredSession> current_session(const SessionState& state) {
  auto held = state.get();
  if (!held || !*held) return std::nullopt;
  if (!session_valid(**held, clock_millis())) return std::nullopt;
  return **held;
}

std::optional<OfflineUser> session_user(const store::AppState& app, const SessionState& state) {
  auto session = current_session(state);
  if (!session) return std::nullopt;
  auto accounts = shared_offline_users(store::secrets_dir(app));
  if (!accounts) return std::nullopt;
  const OfflineUser* a = find_account_by_id(**accounts, session->userId);
  if (!a) return std::nullopt;
  return *a;
}

// Without a held session the file isn't looked at, so another person's sign-in never starts one
// here.
void follow_session_file(const fs::path& secrets_dir, SessionState& state) {
  auto held = state.get();
  if (!held || !*held) return;  // nothing to end
  const fs::path file = session_file(secrets_dir);
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    // Only a file that is surely gone ends the session here; other errors, such as denied access,
    // keep it.
    if (errno == ENOENT || errno == ENOTDIR) (void)state.set(std::nullopt);
    return;
  }
  // The stamp is taken before the read. If the file is replaced in between, the older stamp is
  // stored, so the next call sees a difference and reads again.
  const SessionState::FileStamp stamp{static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size),
                                      st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
  if (state.file_seen() == stamp) return;
  auto text = read_secret_file(file);
  if (!text) return;  // not readable now: the next command looks again
  std::optional<StoredSession> on_disk;
  // A file that vanished since lstat or doesn't parse leaves on_disk empty, which ends the session
  // below.
  if (*text) {
    if (auto parsed = parse_session(**text)) on_disk = std::move(parsed).value();
  }
  // The same person signing in again elsewhere keeps this session.
  if (!on_disk || on_disk->userId != (*held)->userId) {
    (void)state.set(std::nullopt);
    return;
  }
  state.set_file_seen(stamp);
}

Status sign_out(const fs::path& secrets_dir, SessionState& state) {
  fs::path file = session_file(secrets_dir);
  std::error_code ec;
  if (fs::symlink_status(file, ec).type() != fs::file_type::not_found && !ec) {
    // Another process may delete the file first; that counts as done. Any other failure returns
    // with the memory still signed in.
    if (!fs::remove(file, ec) && ec && ec != std::errc::no_such_file_or_directory)
      return err(store::os_error_text(ec.value()));
    // Signed out for good: a removal a power cut undid would sign the user
    // in again at the next start.
    store::sync_dir(secrets_dir);
  }
  return state.set(std::nullopt);
}

}  // namespace vk::auth
