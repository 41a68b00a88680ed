/*
 * Checks how the data root is chosen from the environment, which folders are created under it, and
 * the error texts when that fails. VELK_DATA_DIR is tried first, then XDG_DATA_HOME, then HOME.
 * resolve_data_root creates the folders, while data_root_path only names the root. The environment
 * belongs to the whole process, so these tests must not run in parallel threads of one process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "scoped_env.hpp"
#include "store/paths.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

namespace fs = std::filesystem;
using vk::testing::ScopedEnv;
using vk::testing::TempRoot;

// A failed stat gives 0, which cannot pass for the expected 0700. The mask drops the file type
// bits.
mode_t mode_of(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(DataRoot, FromTheVariableTrimmedAndCreatedDeep) {
  TempRoot tmp;
  fs::path want = tmp.path() / "a b" / "c" / "d";
  // The wide blank U+3000 is trimmed like the ordinary ones, but only at the ends: the blank
  // inside "a b" must survive.
  ScopedEnv env("VELK_DATA_DIR", "\u3000 \t" + want.string() + " \n");
  auto root = resolve_data_root();
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(*root, want);
  EXPECT_TRUE(fs::is_directory(want / "db" / "varkona"));
  EXPECT_TRUE(fs::is_directory(want / "secrets"));
  // The middle folder is checked on its own because it too is created on the way to db/varkona and
  // must be just as private.
  EXPECT_EQ(mode_of(want / "db"), 0700u);
  EXPECT_EQ(mode_of(want / "db" / "varkona"), 0700u);
  EXPECT_EQ(mode_of(want / "secrets"), 0700u);
  // A second start changes nothing.
  ASSERT_TRUE(resolve_data_root());
}

TEST(DataRoot, BlankVariableFallsBackToTheUserDataFolder) {
  TempRoot tmp;
  for (const char* blank : {"", "   ", "\t\u3000"}) {
    ScopedEnv env("VELK_DATA_DIR", std::string(blank));
    ScopedEnv xdg("XDG_DATA_HOME", (tmp.path() / "xdg").string());
    EXPECT_EQ(*resolve_data_root(), tmp.path() / "xdg" / "co.varkonaerp.erp");
  }
  ScopedEnv env("VELK_DATA_DIR", std::nullopt);
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", (tmp.path() / "home").string());
  EXPECT_EQ(*resolve_data_root(), tmp.path() / "home" / ".local" / "share" / "co.varkonaerp.erp");
  // The byte 0xff is not valid UTF-8, and such a value is treated like an unset variable, not as
  // an error.
  ScopedEnv invalid("VELK_DATA_DIR", std::string("\xff"));
  EXPECT_EQ(*resolve_data_root(), tmp.path() / "home" / ".local" / "share" / "co.varkonaerp.erp");
}

TEST(DataRoot, UnknownPathWithoutAnyUserFolder) {
  ScopedEnv env("VELK_DATA_DIR", std::nullopt);
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_EQ(resolve_data_root().error(), "unknown path");
  EXPECT_EQ(data_root_path().error(), "unknown path");
}

TEST(DataRoot, ThePathAloneIsTheOneResolvedAndCreatesNothing) {
  TempRoot tmp;
  ScopedEnv xdg("XDG_DATA_HOME", (tmp.path() / "xdg").string());
  for (std::optional<std::string> variable : {std::optional<std::string>(" " + (tmp.path() / "v").string() + "\t"),
                                               std::optional<std::string>()}) {
    ScopedEnv env("VELK_DATA_DIR", variable);
    auto path = data_root_path();
    ASSERT_TRUE(path) << path.error();
    // This has to come before the next line, where resolve_data_root creates the folder. The two
    // rounds use different roots, so the first leaves nothing behind that would upset the second.
    EXPECT_FALSE(fs::exists(*path)) << *path;
    EXPECT_EQ(*path, *resolve_data_root());
  }
}

TEST(DataRoot, CreationFailures) {
  TempRoot tmp;
  fs::path file = tmp.path() / "regular";
  std::ofstream(file) << "x";
  ScopedEnv env("VELK_DATA_DIR", file.string());
  // The root itself is a regular file, so no folder can be made beneath it.
  EXPECT_EQ(resolve_data_root().error(), "create db dir: Not a directory (os error 20)");

  fs::path root = tmp.path() / "r";
  fs::create_directories(root);
  std::ofstream(root / "secrets") << "x";
  ScopedEnv env2("VELK_DATA_DIR", root.string());
  EXPECT_EQ(resolve_data_root().error(), "create secrets dir: File exists (os error 17)");
  // The database folder is made before the secrets one and stays in place when the latter fails.
  EXPECT_TRUE(fs::is_directory(root / "db" / "varkona"));
}

TEST(DataRoot, FoldersAndPathText) {
  // The trailing slash must not show up doubled in the joined paths.
  AppState app{"/data/root/"};
  EXPECT_EQ(db_dir(app).string(), "/data/root/db/varkona");
  EXPECT_EQ(secrets_dir(app).string(), "/data/root/secrets");
  // A byte that is not valid UTF-8 becomes the replacement character, so the text can be shown but
  // may no longer name the same file.
  EXPECT_EQ(path_text(fs::path("/a/\xff/b")), "/a/\uFFFD/b");
  EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace vk::store
