// The front end's copy of the table of rights and the README's summary of
// it are made from the table: each must read as the table now gives it. Run
// with VARKONA_WRITE_RIGHTS=1 to write them afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "bridge/rights.hpp"

namespace vk::bridge {
namespace {

// The build must define this macro as a string literal. The two paths below are built from kSource
// when the program starts, so it has to stay above them.
const std::string kSource = VARKONA_SOURCE_DIR;
const std::string kFrontFile = kSource + "/frontend/src/platform/session/access/commandRights.ts";
const std::string kReadme = kSource + "/README.md";
// The README must hold both markers exactly as written here, since the section is found by
// searching for them; readme_text writes them back, so the next run finds them again.
constexpr const char* kBegin = "<!-- who may do what: made from the table of rights -->";
constexpr const char* kEnd = "<!-- end of who may do what -->";

// Binary mode keeps line endings as they are on disk, as the comparison is exact. A file that
// cannot be opened reads as empty text and so fails the comparison.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream empties the file first and closes at the end of this statement, so a read
// that follows sees the whole text.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool writing() {
  const char* w = std::getenv("VARKONA_WRITE_RIGHTS");
  return w && std::string(w) == "1";
}

// Entries come in the order command_rights() gives, so moving a command there changes the expected
// file too. Names and refusals are put in without escaping: a name must be a valid unquoted
// TypeScript key, and a refusal must hold no single quote or backslash.
std::string front_text() {
  std::string out =
      "// Made from the back end's table of rights (src/bridge/rights_table.inc) by\n"
      "// its test; write it afresh with VARKONA_WRITE_RIGHTS=1, never by hand.\n"
      "export type CommandRight =\n"
      "  | { kind: 'no session' }\n"
      "  | { kind: 'signed in' }\n"
      "  | { kind: 'owner'; refusal?: string }\n"
      "  | { kind: 'module'; modules: readonly string[] };\n\n"
      "export const COMMAND_RIGHTS: Readonly<Record<string, CommandRight>> = {\n";
  for (const auto& [name, r] : command_rights()) {
    out += "  " + std::string(name) + ": ";
    switch (r.access) {
      case Right::Access::NoSession: out += "{ kind: 'no session' }"; break;
      case Right::Access::SignedIn: out += "{ kind: 'signed in' }"; break;
      case Right::Access::Owner:
        out += r.owner_refusal.empty() ? "{ kind: 'owner' }"
                                       : "{ kind: 'owner', refusal: '" + std::string(r.owner_refusal) + "' }";
        break;
      case Right::Access::Module: {
        out += "{ kind: 'module', modules: [";
        bool first = true;
        // Unused places in the module list are empty and are skipped; first puts the comma between
        // names, so finance and pos give ['finance', 'pos'].
        for (auto m : r.modules)
          if (!m.empty()) {
            out += (first ? "'" : ", '") + std::string(m) + "'";
            first = false;
          }
        out += "] }";
        break;
      }
    }
    out += ",\n";
  }
  return out + "};\n";
}

std::string names_of(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "`" : ", `") + n + "`";
  return out;
}

// Sorts the commands by kind of right into sets and maps, which put the names in alphabetical
// order, so the order of the table does not affect this text.
std::string readme_text() {
  std::map<std::string, std::set<std::string>> by_module;
  std::set<std::string> owner, signed_in, no_session;
  for (const auto& [name, r] : command_rights()) {
    std::string n(name);
    switch (r.access) {
      case Right::Access::NoSession: no_session.insert(n); break;
      case Right::Access::SignedIn: signed_in.insert(n); break;
      case Right::Access::Owner: owner.insert(n); break;
      case Right::Access::Module:
        // A command opened by several modules is entered under each of them, so the counts in the
        // module rows can add up to more than the number of commands.
        for (auto m : r.modules)
          if (!m.empty()) by_module[std::string(m)].insert(n);
        break;
    }
  }
  std::string out = std::string(kBegin) + "\n";
  out += "Every command is checked before it runs, against one table (`src/bridge/rights_table.inc`):\n\n";
  out += "- **Before sign-in** anyone may run " + names_of(no_session) + ".\n";
  out += "- **Anyone signed in**, a pending member too, may run " + names_of(signed_in) +
         "; those that work inside the organisation answer a pending member \"No company linked to this "
         "account\", and every other command does.\n";
  out += "- **A member** may run, besides those, the commands of the modules the owner gave them (the "
         "dashboard's are every member's); any other is refused with \"The {module} module is not enabled for your "
         "account\". A command of several modules opens to any one of them:\n\n";
  out += "  | module | commands |\n  |---|---|\n";
  for (const auto& [m, names] : by_module) {
    std::map<std::string, int> areas;
    for (const auto& n : names) {
      auto cut = n.find('_');
      std::string area = n.substr(0, cut);
      // These areas have names of two words, so the cut moves to the second underscore:
      // purchase_orders_create_cmd counts under purchase_orders, while finance_create_expense_cmd
      // counts under finance. A new area of two words has to be added here, or it is listed by its
      // first word.
      if (area == "purchase" || area == "knowledge" || area == "join" || area == "user")
        area = n.substr(0, n.find('_', cut + 1));
      ++areas[area];
    }
    std::string line;
    for (const auto& [a, count] : areas) line += (line.empty() ? "" : ", ") + a + "_* (" + std::to_string(count) + ")";
    out += "  | " + m + " | " + line + " |\n";
  }
  out += "\n- **The owner** may run every command, and alone " + names_of(owner) +
         "; anyone else is refused with \"Only the organisation owner can perform this action\".\n";
  // No newline follows the end marker, because the section cut from the README also stops right
  // after it.
  return out + kEnd;
}

TEST(RightsFiles, TheFrontEndsCopyIsTheTable) {
  const std::string expected = front_text();
  // Written before the read below, so a writing run checks what really reached the disk.
  if (writing()) write(kFrontFile, expected);
  EXPECT_EQ(read(kFrontFile), expected) << "write it afresh with VARKONA_WRITE_RIGHTS=1";
}

TEST(RightsFiles, TheReadmeSaysWhoMayDoWhat) {
  std::string readme = read(kReadme);
  auto begin = readme.find(kBegin);
  auto end = readme.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << "the README has no section of rights";
  ASSERT_NE(end, std::string::npos);
  // A copy, taken before replace changes readme. The end marker is part of it: with begin at 100,
  // end at 500 and a marker of 31 characters, the section is 431 long.
  const std::string section = readme.substr(begin, end + std::string(kEnd).size() - begin);
  // Just the marked section is exchanged; the text before and after it goes back as it was read.
  if (writing()) write(kReadme, readme.replace(begin, section.size(), readme_text()));
  EXPECT_EQ(section, readme_text()) << "write it afresh with VARKONA_WRITE_RIGHTS=1";
}

}  // namespace
}  // namespace vk::bridge
