/*
 * Covers the gate in front of the shell's own operations. A key of the form
 * plugin:facility|operation is split by the parser, then checked against the granted list together
 * with the window label and whether the origin is local. Some operations can then be answered as
 * pure functions of their arguments, and the last two tests check those answers as JSON text. The
 * grants are pinned by exact counts, so changing the list means changing the numbers here.
 */
#include "shell_core/permissions.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "json/json.hpp"
#include "shell_core/shell_ops.hpp"

namespace vk::shell {
namespace {

TEST(Permissions, GrantsTheNineDefaultSets) {
  auto granted = granted_operations();
  EXPECT_EQ(granted.size(), 89u);
  // A set drops repeats, so an equal size proves that no key is granted twice.
  std::set<std::string_view> unique(granted.begin(), granted.end());
  EXPECT_EQ(unique.size(), 89u);
  std::map<std::string, int> per_facility;
  for (auto key : granted) per_facility[parse_shell_operation(key)->facility]++;
  // The counts add up to the total above: 7 + 4 + 5 + 22 + 8 + 1 + 11 + 5 + 26 = 89. A grant moved
  // from one facility to another would keep the total but fail here.
  const std::map<std::string, int> expected = {{"app", 7},  {"event", 4}, {"image", 5},  {"menu", 22},   {"path", 8},
                                               {"resources", 1}, {"tray", 11}, {"webview", 5}, {"window", 26}};
  EXPECT_EQ(per_facility, expected);
}

TEST(Permissions, WindowQueriesPassAndWindowChangesAreRefused) {
  // An empty result means allowed; otherwise the result is the refusal text.
  EXPECT_EQ(check_shell_operation("plugin:window|is_maximized", "main", true), std::nullopt);
  EXPECT_EQ(check_shell_operation("plugin:window|internal_toggle_maximize", "main", true), std::nullopt);
  // Besides known facilities with refused operations, the list holds facilities with no grants,
  // such as store and fs, and incomplete keys. They all get the same wording, with the key
  // repeated as it was sent.
  for (const char* key : {"plugin:window|close", "plugin:window|set_title", "plugin:window|minimize",
                          "plugin:window|set_size", "plugin:webview|set_webview_zoom", "plugin:store|load",
                          "plugin:store|set", "plugin:store|get", "plugin:fs|read_file", "plugin:", "plugin:app"}) {
    EXPECT_EQ(check_shell_operation(key, "main", true), std::string("Command ") + key + " not allowed by ACL");
  }
}

TEST(Permissions, AnyWindowLabelButOnlyTheLocalOrigin) {
  EXPECT_EQ(check_shell_operation("plugin:app|version", "some-other-window", true), std::nullopt);
  EXPECT_EQ(check_shell_operation("plugin:app|version", "", true), std::nullopt);
  // The same key passes two lines earlier; only the origin flag differs.
  EXPECT_EQ(check_shell_operation("plugin:app|version", "main", false),
            "Command plugin:app|version not allowed by ACL");
}

TEST(Permissions, OnlyThePrefixMakesAShellOperation) {
  EXPECT_TRUE(is_shell_operation("plugin:app|name"));
  EXPECT_FALSE(is_shell_operation("health_check"));
  EXPECT_FALSE(is_shell_operation("Plugin:app|name"));
  // Both parts are required: the first key has no separator and the second has an empty facility.
  EXPECT_EQ(parse_shell_operation("plugin:app"), std::nullopt);
  EXPECT_EQ(parse_shell_operation("plugin:|x"), std::nullopt);
}

TEST(Permissions, GlobMatchesLabels) {
  EXPECT_TRUE(glob_match("*", "main"));
  EXPECT_TRUE(glob_match("*", ""));
  EXPECT_TRUE(glob_match("ma?n", "main"));
  EXPECT_TRUE(glob_match("m*n", "mxxxn"));
  // The star can take any run of characters, but the n after it must still be found at the end of
  // the label.
  EXPECT_FALSE(glob_match("m*n", "mxxx"));
}

TEST(ShellOperations, AppIdentity) {
  auto run = [](const char* key) {
    auto answer = run_pure_shell_operation(*parse_shell_operation(key), json::object());
    // ASSERT macros need a function returning void, so this lambda records a missing answer with
    // EXPECT and returns an empty string.
    EXPECT_TRUE(answer.has_value());
    return answer ? answer->text : std::string();
  };
  EXPECT_EQ(run("plugin:app|version"), "\"5.0.0\"");
  EXPECT_EQ(run("plugin:app|name"), "\"Varkona ERP\"");
  EXPECT_EQ(run("plugin:app|identifier"), "\"co.varkonaerp.erp\"");
  // No value means the operation is not handled as a pure one. That differs from menu|new below,
  // which does get an answer, but a rejected one.
  EXPECT_EQ(run_pure_shell_operation(*parse_shell_operation("plugin:window|title"), json::object()), std::nullopt);
  auto menu = run_pure_shell_operation(*parse_shell_operation("plugin:menu|new"), json::object());
  ASSERT_TRUE(menu.has_value());
  EXPECT_TRUE(menu->rejected);
}

TEST(ShellOperations, PathText) {
  auto run = [](const char* op, const char* args) {
    auto a = run_pure_shell_operation({"path", op}, *json::parse(args));
    // Folds three outcomes into one string: plain text for a reply, a leading ! for a rejection,
    // and none when the operation is not handled.
    return a ? (a->rejected ? "!" + a->text : a->text) : std::string("none");
  };
  // The parts are joined and then normalised: /a/b/../c loses b and becomes /a/c.
  EXPECT_EQ(run("join", R"({"paths":["/a","b","../c"]})"), "\"/a/c\"");
  EXPECT_EQ(run("basename", R"({"path":"/x/report.csv","ext":".csv"})"), "\"report\"");
  EXPECT_EQ(run("dirname", R"({"path":"/x/report.csv"})"), "\"/x\"");
  EXPECT_EQ(run("extname", R"({"path":"/x/report.csv"})"), "\"csv\"");
  EXPECT_EQ(run("is_absolute", R"({"path":"x"})"), "false");
  EXPECT_EQ(run("normalize", R"({"path":"/a/./b/../c"})"), "\"/a/c\"");
  // Only the first character is compared, so a missing path must be rejected but its wording is
  // free to change.
  EXPECT_EQ(run("basename", R"({})")[0], '!');
}

}  // namespace
}  // namespace vk::shell
