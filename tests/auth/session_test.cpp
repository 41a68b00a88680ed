// The stored session: its file form, restore at start-up with the 24-hour
// rule, saving, reading, the signed-in account and sign-out.
#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "auth/accounts.hpp"
#include "auth/session.hpp"
#include "support/temp_root.hpp"

namespace vk::auth {
namespace {

namespace fs = std::filesystem;

// Checks the stored session in its two places, session.json under a temporary secrets directory
// and the SessionState in memory. The fixture writes the file as raw text or as a record with a
// chosen timestamp and reads it back raw, so a test can compare disk and memory separately. The
// tests go from the text form and the age rule through restore and save to sign-out and the
// account lookup.
class Session : public ::testing::Test {
 protected:
  fs::path file() { return root.secrets() / "session.json"; }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call reads it.
  void write(const std::string& text) { std::ofstream(file()) << text; }
  void write_at(std::int64_t ts) { write(session_text({"u1", "a@x.io", ts})); }
  std::string text() {
    std::ifstream in(file());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  vk::testing::TempRoot root;
};

TEST_F(Session, FileIsThePrettyRecord) {
  EXPECT_EQ(session_text({"u1", "a@x.io", 1700000000000}),
            "{\n  \"userId\": \"u1\",\n  \"email\": \"a@x.io\",\n  \"timestamp\": 1700000000000\n}");
}

TEST_F(Session, RestoreKeepsADayOldSessionAndDeletesAnOlderOne) {
  // The clock moves on between write_at and restore_session, so the ages stay one second off the
  // limit; the exact edge is tested with a fixed now. The age -3600000 is a timestamp one hour
  // ahead.
  struct Case {
    std::int64_t age_ms;
    bool restored;
  } cases[] = {{0, true}, {kSessionMillis - 1000, true}, {kSessionMillis + 1000, false}, {-3600000, true}};
  for (auto c : cases) {
    write_at(clock_millis() - c.age_ms);
    SessionState state;
    restore_session(state, root.secrets());
    EXPECT_EQ(current_session(state).has_value(), c.restored) << c.age_ms;
    EXPECT_EQ(fs::exists(file()), c.restored) << c.age_ms;
  }
}

TEST_F(Session, ValidityBoundaryIsInclusive) {
  StoredSession s{"u", "e", 1000};
  EXPECT_TRUE(session_valid(s, 1000 + kSessionMillis));
  EXPECT_FALSE(session_valid(s, 1000 + kSessionMillis + 1));
  EXPECT_TRUE(session_valid(s, 0));  // a timestamp in the future counts
}

// An age that overflows 64 bits is expired, not wrapped round into a young one.
TEST_F(Session, AnAgeThatOverflowsCountsAsExpired) {
  constexpr auto lo = std::numeric_limits<std::int64_t>::min();
  constexpr auto hi = std::numeric_limits<std::int64_t>::max();
  // With lo and hi the difference is 2^64 - 1, which would wrap to -1 and pass as a future
  // timestamp. For lo + 1 and 0 it is exactly hi: no overflow, just too old.
  struct Case {
    std::int64_t timestamp, now;
    bool valid;
  } cases[] = {{lo, 1, false}, {lo, hi, false}, {lo + 1, 0, false}, {hi, -2, false}, {hi, 0, true}};
  for (const auto& c : cases)
    EXPECT_EQ(session_valid(StoredSession{"u", "e", c.timestamp}, c.now), c.valid) << c.timestamp << " " << c.now;
}

TEST_F(Session, UnreadableFilesAreIgnoredAndKept) {
  // In turn: the fields are missing, the text is no JSON, the timestamp is a fraction, a key
  // appears twice.
  for (const char* t : {"{}", "not json", R"({"userId":"u","email":"e","timestamp":1.5})",
                        R"({"userId":"u","userId":"v","email":"e","timestamp":1})"}) {
    write(t);
    SessionState state;
    restore_session(state, root.secrets());
    EXPECT_FALSE(current_session(state)) << t;
    // Unlike an expired session, a file that cannot be parsed stays byte for byte.
    EXPECT_EQ(text(), t);
  }
  fs::remove(file());
  SessionState state;
  restore_session(state, root.secrets());
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(Session, SaveWritesTheFileThenTheMemory) {
  SessionState state;
  ASSERT_TRUE(save_session(root.secrets(), state, "u1", "a@x.io").ok());
  auto held = current_session(state);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->userId, "u1");
  auto on_disk = parse_session(text());
  ASSERT_TRUE(on_disk.ok());
  EXPECT_EQ(on_disk->timestamp, held->timestamp);
  struct stat st;
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  // Only the owner may read and write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // An expired session reads as none but stays held and on disk.
  ASSERT_TRUE(state.set(StoredSession{"u1", "a@x.io", clock_millis() - kSessionMillis - 5}).ok());
  EXPECT_FALSE(current_session(state));
  EXPECT_TRUE(fs::exists(file()));
}

TEST_F(Session, PoisonedLockReadsAsSignedOut) {
  SessionState state;
  ASSERT_TRUE(save_session(root.secrets(), state, "u1", "a@x.io").ok());
  state.poison();
  EXPECT_FALSE(current_session(state));
  // A failed save can still have changed the disk: the file names u2 although the state refused
  // it.
  auto s = save_session(root.secrets(), state, "u2", "b@x.io");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "session lock poisoned");
  EXPECT_EQ(parse_session(text())->userId, "u2");  // the file was already written
  EXPECT_EQ(sign_out(root.secrets(), state).error(), "session lock poisoned");
}

TEST_F(Session, SignOutTwiceSucceeds) {
  SessionState state;
  ASSERT_TRUE(save_session(root.secrets(), state, "u1", "a@x.io").ok());
  ASSERT_TRUE(sign_out(root.secrets(), state).ok());
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_FALSE(current_session(state));
  EXPECT_TRUE(sign_out(root.secrets(), state).ok());
}

TEST_F(Session, SessionUserNeedsTheAccount) {
  auto a = create_offline_user(root.secrets(), NewAccount{"a@x.io", "pw", {}, {}, {}, nullptr});
  ASSERT_TRUE(a.ok());
  SessionState state;
  ASSERT_TRUE(save_session(root.secrets(), state, a->id, a->email).ok());
  EXPECT_EQ(session_user(root.app(), state)->id, a->id);
  // An unfinished array makes the account list unreadable, while the empty list saved below reads
  // well but lacks u1. Both give no user, and the session stays held.
  std::ofstream(root.secrets() / "offline-users.json") << "[";
  EXPECT_FALSE(session_user(root.app(), state));
  ASSERT_TRUE(save_offline_users(root.secrets(), {}).ok());
  EXPECT_FALSE(session_user(root.app(), state));
  EXPECT_TRUE(current_session(state));
}

}  // namespace
}  // namespace vk::auth
