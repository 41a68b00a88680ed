/*
 * Checks that the instance id follows the real location of the data root, not the way its path is
 * written. One folder reached by several spellings must give one id, and different folders must
 * give different ids that GLib accepts as application and D-Bus names. Every test builds its
 * folders and symlinks under a temporary root.
 */
#include "shell_core/instance.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <set>

#include "support/temp_root.hpp"

namespace vk::shell {
namespace {

namespace fs = std::filesystem;

TEST(InstanceId, EverySpellingOfOneDataRootIsOneProgram) {
  vk::testing::TempRoot tmp;
  const fs::path root = tmp.path() / "shop";
  fs::create_directories(root);
  // This folder has to exist so that the spelling other/../shop can be resolved on disk.
  fs::create_directories(tmp.path() / "other");
  fs::create_directory_symlink(root, tmp.path() / "link");
  const std::string id = instance_id(root);
  for (const fs::path& spelling : {root / "", root / ".", tmp.path() / "other" / ".." / "shop", tmp.path() / "link",
                                   tmp.path() / "link" / "", fs::path(root.string() + "//")}) {
    EXPECT_EQ(instance_id(spelling), id) << spelling;
  }
  EXPECT_EQ(root_identity_path(tmp.path() / "link" / ""), fs::canonical(root));
  // A relative root is the folder the program starts in.
  const fs::path cwd = fs::current_path();
  // The working directory belongs to the whole process. The checks that follow use EXPECT, which
  // carries on after a failure, so the old directory is put back.
  fs::current_path(tmp.path());
  EXPECT_EQ(instance_id("shop"), id);
  EXPECT_EQ(instance_id("./other/../link/"), id);
  fs::current_path(cwd);
}

TEST(InstanceId, ARootNotMadeYetKeepsItsIdOnceMade) {
  vk::testing::TempRoot tmp;
  fs::create_directory_symlink(tmp.path(), tmp.path() / "via");
  const fs::path fresh = tmp.path() / "via" / "new" / "root";
  // Taken while only the link exists: via must be resolved although new/root is missing, or the id
  // would change once the folders are made.
  const std::string before = instance_id(fresh);
  fs::create_directories(fresh);
  EXPECT_EQ(instance_id(fresh), before);
  EXPECT_EQ(instance_id(tmp.path() / "new" / "root"), before);
}

TEST(InstanceId, OtherRootsAreOtherProgramsUnderValidNames) {
  vk::testing::TempRoot tmp;
  std::set<std::string> ids;
  for (const char* name : {"a", "b", "a2", "A", "a b", "\u00e9cole"}) {
    const std::string id = instance_id(tmp.path() / name);
    EXPECT_TRUE(g_application_id_is_valid(id.c_str())) << id;
    // g_dbus_is_name also accepts unique names, the kind starting with a colon, so those are ruled
    // out separately.
    EXPECT_TRUE(g_dbus_is_name(id.c_str()) && !g_dbus_is_unique_name(id.c_str())) << id;
    EXPECT_EQ(id.rfind("co.varkonaerp.erp.root_", 0), 0u) << id;
    // The part after the prefix has 32 characters whatever the path holds, including spaces and
    // accented letters.
    EXPECT_EQ(id.size(), std::string("co.varkonaerp.erp.root_").size() + 32) << id;
    ids.insert(id);
  }
  // Six ids for six names also shows that "a" and "A" are not folded together.
  EXPECT_EQ(ids.size(), 6u);
  // A root inside another is a root of its own.
  EXPECT_NE(instance_id(tmp.path() / "a" / "b"), instance_id(tmp.path() / "a"));
}

}  // namespace
}  // namespace vk::shell
