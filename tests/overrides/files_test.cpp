// overrides_* commands end to end.
#include "desk/desk_fixture.hpp"
#include "overrides/files.hpp"
#include "store/paths.hpp"

namespace vk::overrides {
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class Overrides : public DeskTest {
 protected:
  Overrides() : DeskTest(overrides::register_commands) {}
  // The type is pasted in as JSON, not as text: the default is a JSON null, and a string has to
  // bring its own quotes, as in "\"\"". The path and the content get their quotes here and must
  // need no escaping.
  std::string save(const std::string& path, const std::string& content, const std::string& type = "null") {
    return call("overrides_upsert_file_cmd",
                R"({"input":{"path":")" + path + R"(","content":")" + content + R"(","contentType":)" + type + "}}");
  }
  std::string get(const std::string& path) { return call("overrides_get_file_cmd", R"({"path":")" + path + "\"}"); }
};

TEST_F(Overrides, ContentTypeFollowsThePathsEnding) {
  struct Case { const char* path; const char* type; };
  // The last ending decides, without regard to case: a.json.md is markdown. The dot is required,
  // so a file named json is plain text, while .md alone is enough.
  for (auto c : {Case{"README.MD", "text/markdown"}, {"Settings.Json", "application/json"},
                 {"templates/a.hbs", "text/x-handlebars-template"}, {"notes.txt", "text/plain"}, {"json", "text/plain"},
                 {"a.json.md", "text/markdown"}, {".md", "text/markdown"}})
    EXPECT_EQ(overrides::content_type_for_path(c.path), c.type) << c.path;
}

TEST_F(Overrides, SavingAgainKeepsTheReplacedContentAsAVersion) {
  EXPECT_EQ(call("overrides_list_files_cmd"), R"({"success":true,"data":{"files":[]}})");
  EXPECT_EQ(get("ui/theme.json"), R"({"success":true,"data":{"file":null}})");
  // Listing and reading on an empty store must not create the project as a side effect.
  EXPECT_TRUE(h.docs("company_projects").empty());
  EXPECT_EQ(save("ui/theme.json", "v1"), R"({"success":true,"data":null})");
  // The first save replaces nothing, so it leaves no version; only the second one has v1 to keep.
  EXPECT_TRUE(h.docs("company_file_versions").empty());
  EXPECT_EQ(save("ui/theme.json", "v2"), R"({"success":true,"data":null})");
  // Paths are compared with their case, so this makes a second file and not a new version of the
  // first. Its content type is an empty string, which differs from null.
  EXPECT_EQ(save("UI/theme.json", "x", "\"\""), R"({"success":true,"data":null})");
  auto versions = h.docs("company_file_versions");
  ASSERT_EQ(versions.size(), 1u);
  auto files = h.docs("company_files");
  // The version holds the content that was replaced, and the file itself the new one, v2.
  EXPECT_EQ(str(versions[0], "content"), "v1");
  EXPECT_EQ(str(versions[0], "fileId"), str(files[0], "_id"));
  EXPECT_EQ(str(versions[0], "createdBy"), h.user_id());
  auto got = ok("overrides_get_file_cmd", R"({"path":"ui/theme.json"})");
  EXPECT_EQ(str(*json::find(got, "file"), "content"), "v2");
  // Saved with a null type, so the type came from the path's ending.
  EXPECT_EQ(str(*json::find(got, "file"), "contentType"), "application/json");
  std::string list = call("overrides_list_files_cmd");
  // The list is in byte order of the paths, U (0x55) before u (0x75), although this file was saved
  // later.
  EXPECT_LT(list.find("UI/theme.json"), list.find("ui/theme.json"));
  // An empty type that was given is kept and not worked out from the path, which would have made
  // it application/json.
  EXPECT_NE(list.find(R"("contentType":"","id")"), std::string::npos) << list;
  EXPECT_EQ(call("overrides_delete_file_cmd", R"({"path":"ui/theme.json"})"), R"({"success":true,"data":null})");
  EXPECT_EQ(get("ui/theme.json"), R"({"success":true,"data":{"file":null}})");
  // Deleting a file neither removes its versions nor adds one for its last content.
  EXPECT_EQ(h.docs("company_file_versions").size(), 1u);
}

TEST_F(Overrides, OnlyAProjectWithARecordIdCounts) {
  // The first project's id is a number and is passed over; the second one's id is an object with
  // $oid and is read as p1.
  put("company_projects", R"([{"_id":7,"companyId":"ORG","type":"overrides"},
                              {"_id":{"$oid":"p1"},"companyId":"ORG","type":"overrides"}])");
  EXPECT_EQ(call("overrides_ensure_project_cmd"), R"({"success":true,"data":{"projectId":"p1"}})");
  // Still two, so the call used the stored project and did not add one.
  EXPECT_EQ(h.docs("company_projects").size(), 2u);
  save("a.md", "hello");
  // The file refers to the project by the plain string, not by the object form of the id.
  EXPECT_EQ(str(h.docs("company_files")[0], "projectId"), "p1");
  EXPECT_EQ(str(*json::find(ok("overrides_get_file_cmd", R"({"path":"a.md"})"), "file"), "content"), "hello");
  EXPECT_EQ(call("overrides_resolve_or_default_cmd", R"({"path":"a.md","defaultContent":"d"})"),
            R"({"success":true,"data":{"content":"hello","source":"override"}})");
}

// A project or file that another organisation stored under this company's
// id, beside its own orgId, is not this company's: its resolve keeps the
// default.
TEST_F(Overrides, AnotherOrganisationsPlantedProjectAndFilesAreNotResolved) {
  // The companyId matches but the orgId names another organisation, and that is enough to leave
  // the project and its file out.
  put("company_projects", R"([{"_id":"p0","companyId":"ORG","orgId":"other","type":"overrides"}])");
  put("company_files", R"([{"_id":"f0","companyId":"ORG","orgId":"other","projectId":"p0","path":"a.md",
                           "content":"planted"}])");
  EXPECT_EQ(call("overrides_resolve_or_default_cmd", R"({"path":"a.md","defaultContent":"d"})"),
            R"({"success":true,"data":{"content":"d","source":"default"}})");
  EXPECT_EQ(call("overrides_list_files_cmd"), R"({"success":true,"data":{"files":[]}})");
  // The planted project is not taken over; the company gets one under a different id.
  EXPECT_NE(str(ok("overrides_ensure_project_cmd"), "projectId"), "p0");
}

TEST_F(Overrides, PathsAreKeysAndTheShellAlwaysRefuses) {
  save("../../escape.txt", "kept in the store");
  // Looks at the place the path would reach if it were joined to the database directory. Nothing
  // may be there, since the path is only a key in the store and is returned unchanged below.
  EXPECT_FALSE(std::filesystem::exists(store::db_dir(h.app()) / ".." / ".." / "escape.txt"));
  EXPECT_EQ(str(*json::find(ok("overrides_get_file_cmd", R"({"path":"../../escape.txt"})"), "file"), "path"),
            "../../escape.txt");
  for (const char* input : {R"("rm -rf /")", R"("")"})
    EXPECT_EQ(call("overrides_run_shell_command_cmd", std::string(R"({"input":)") + input + "}"),
              R"({"success":false,"error":"Shell commands are disabled in desktop app"})");
  h.sign_out();
  // The same refusal after signing out shows that the answer does not depend on a session.
  EXPECT_EQ(call("overrides_run_shell_command_cmd", R"({"input":"ls"})"),
            R"({"success":false,"error":"Shell commands are disabled in desktop app"})");
  // The argument's type is checked before the refusal, so a number is rejected as a bad argument.
  // The first 20 characters are exactly the part that names it.
  EXPECT_EQ(h.rejection("overrides_run_shell_command_cmd", R"({"input":1})").substr(0, 20), "invalid args `input`");
  // Without a session, resolving gives the default and not an error.
  EXPECT_EQ(call("overrides_resolve_or_default_cmd", R"({"path":"a","defaultContent":"d"})"),
            R"({"success":true,"data":{"content":"d","source":"default"}})");
  // A list is read as the fields in order, so two elements are refused for their count and not for
  // being a list.
  EXPECT_EQ(h.rejection("overrides_upsert_file_cmd", R"({"input":["a","b"]})"),
            "invalid args `input` for command `overrides_upsert_file_cmd`: invalid length 2, expected struct "
            "UpsertOverrideFileInput with 3 elements");
}

}  // namespace
}  // namespace vk::testing
