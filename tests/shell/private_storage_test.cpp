/*
 * Checks the permission bits that the storage helpers leave on real files in a temporary root. The
 * web view's folder and everything below it must end up readable by the user alone, even when it
 * already exists with wider modes, while a file the user asked for gets the mode that a given
 * umask would allow.
 */
#include "shell_core/private_storage.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_root.hpp"

namespace vk::shell {
namespace {

mode_t mode_of(const std::filesystem::path& p) {
  // lstat reports on a link itself instead of its target, so a link cannot pass for the file it
  // points to.
  struct stat st;
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so an unexpected
  // one makes a comparison fail.
  return st.st_mode & 07777;
}

void write(const std::filesystem::path& p, mode_t mode) {
  // The mode is set after the file is written, so the umask of the test run has no influence on
  // it.
  std::ofstream(p) << "x";
  ::chmod(p.c_str(), mode);
}

TEST(PrivateStorage, CreatesTheWebViewFoldersForTheUserAlone) {
  vk::testing::TempRoot root;
  const auto dir = root.path() / "co.example" / "webview";
  ASSERT_TRUE(make_private_folder(dir));
  EXPECT_EQ(mode_of(dir), 0700u);
  // The parent was missing too, and it must be made just as private as the folder itself.
  EXPECT_EQ(mode_of(dir.parent_path()), 0700u);
}

TEST(PrivateStorage, MakesWhatAnEarlierReleaseWroteOpenlyPrivate) {
  vk::testing::TempRoot root;
  const auto dir = root.path() / "webview";
  std::filesystem::create_directories(dir / "storage" / "origin");
  ::chmod(dir.c_str(), 0755);
  ::chmod((dir / "storage").c_str(), 0755);
  ::chmod((dir / "storage" / "origin").c_str(), 0775);
  write(dir / "storage" / "origin" / "LocalStorage.sqlite3", 0644);
  write(dir / "storage" / "origin" / "LocalStorage.sqlite3-wal", 0664);
  write(dir / "salt", 0600);
  // A link is left as it is, and what it points to is not touched.
  write(root.path() / "outside.txt", 0644);
  // If the walk followed this link, outside.txt would drop from 0644 to 0600 and the last check
  // would fail.
  std::filesystem::create_symlink(root.path() / "outside.txt", dir / "link");

  ASSERT_TRUE(make_private_folder(dir));
  // The empty name stands for the top folder itself.
  for (const char* folder : {"", "storage", "storage/origin"}) EXPECT_EQ(mode_of(dir / folder), 0700u) << folder;
  for (const char* file : {"storage/origin/LocalStorage.sqlite3", "storage/origin/LocalStorage.sqlite3-wal", "salt"})
    EXPECT_EQ(mode_of(dir / file), 0600u) << file;
  EXPECT_EQ(mode_of(root.path() / "outside.txt"), 0644u);
}

TEST(PrivateStorage, AFolderThatCannotBeMadeIsReported) {
  vk::testing::TempRoot root;
  // A regular file stands where a parent folder is needed, so creation fails whatever rights the
  // test runs with.
  write(root.path() / "file", 0600);
  auto made = make_private_folder(root.path() / "file" / "webview");
  ASSERT_FALSE(made);
  EXPECT_NE(made.error().find("(os error"), std::string::npos) << made.error();
}

TEST(PrivateStorage, AFileTheUserAskedForGetsTheUsersOwnMode) {
  vk::testing::TempRoot root;
  const auto file = root.path() / "report.pdf";
  write(file, 0600);
  // The mask is an argument, not the process umask: 0666 without the bits of 022 is 0644, and
  // without those of 077 it is 0600. The first call widens the mode and the second narrows it
  // again.
  give_user_mode(file, 022);
  EXPECT_EQ(mode_of(file), 0644u);
  give_user_mode(file, 077);
  EXPECT_EQ(mode_of(file), 0600u);
}

}  // namespace
}  // namespace vk::shell
