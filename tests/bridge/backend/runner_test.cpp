// The headless runners as a script sees them: their output lines, exit
// statuses and the set-up failure.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bridge/registry.hpp"
#include "support/temp_root.hpp"

namespace {

// Starts the command-line programs as child processes and checks what a caller can observe:
// standard output, standard error and the exit status. The fixture points VELK_DATA_DIR at a
// temporary root, and the children inherit that setting. Its run method stores the input in a
// file, builds a quoted shell command with the three streams redirected into the same root, and
// gathers the results in an Outcome. Tests of a real command first ask a registry built in this
// process whether that command exists, and skip those checks if it does not.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Single quotes keep the shell from expanding anything, but cannot hold a single quote themselves.
// Each one therefore closes the string, adds an escaped quote and opens the string again: it's
// becomes 'it'\''s'.
std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("VELK_DATA_DIR", root_.path().c_str(), 1); }

  // Runs the program with the arguments and the given standard input.
  Outcome run(const char* program, const std::vector<std::string>& args, const std::string& input = "") {
    auto dir = root_.path();
    std::ofstream(dir / "stdin.txt", std::ios::binary) << input;
    std::string cmd = shell_quote(program);
    for (const auto& a : args) cmd += " " + shell_quote(a);
    cmd += " <" + shell_quote((dir / "stdin.txt").string()) + " >" + shell_quote((dir / "stdout.txt").string()) +
           " 2>" + shell_quote((dir / "stderr.txt").string());
    Outcome r;
    int raw = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code, so a normal exit has to be unpacked with
    // WEXITSTATUS. A shell that did not exit normally leaves -1, which no test here expects.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "stdout.txt");
    r.err = slurp(dir / "stderr.txt");
    return r;
  }

  vk::testing::TempRoot root_;
};

bool registered(const char* name) {
  // Filled on the first call and kept for the later ones, which then only look up a name.
  static vk::bridge::Registry r = [] {
    vk::bridge::Registry reg;
    vk::register_all_commands(reg);
    return reg;
  }();
  return r.find(name) != nullptr;
}

TEST_F(RunnerTest, OneCommandFromTheCommandLine) {
  Outcome r = run(VARKONA_RUN, {"no_such_cmd"});
  EXPECT_EQ(r.out, "REJECTED \"Command no_such_cmd not found\"\n");
  EXPECT_EQ(r.status, 1);

  if (registered("health_check")) {
    r = run(VARKONA_RUN, {"--time", "health_check", R"({"extra":1})"});
    // rfind from position 0 can match only at the start, so this is a prefix check that leaves the
    // backend's value open.
    EXPECT_EQ(r.out.rfind(R"({"ok":true,"version":"0.1.0","backend":")", 0), 0u) << r.out;
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("health_check "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" ms"), std::string::npos) << r.err;
  }
}

TEST_F(RunnerTest, UsageErrors) {
  EXPECT_EQ(run(VARKONA_RUN, {}).status, 2);
  EXPECT_EQ(run(VARKONA_RUN, {"health_check", "{not json"}).status, 2);
  EXPECT_EQ(run(VARKONA_RUN, {"a", "{}", "b"}).status, 2);
}

TEST_F(RunnerTest, LinesFromStandardInputInOneProcess) {
  Outcome r = run(VARKONA_RUN, {"-"}, "first_unknown {}\n\nsecond_unknown\n");
  EXPECT_EQ(r.out, "REJECTED \"Command first_unknown not found\"\nREJECTED \"Command second_unknown not found\"\n");
  EXPECT_EQ(r.status, 1);

  r = run(VARKONA_RUN, {"-"}, "x {oops\n");
  EXPECT_EQ(r.out.rfind("ERROR \"line 1: invalid JSON arguments: ", 0), 0u) << r.out;
  EXPECT_EQ(r.status, 2);
}

TEST_F(RunnerTest, JsonLinesForm) {
  Outcome r = run(VARKONA_CMD, {},
              "{\"cmd\":\"no_such_cmd\",\"args\":{}}\n"
              "{\"cmd\":\"other\",\"bytes\":\"AAE=\"}\n"
              "not json\n"
              "{\"args\":{}}\n");
  std::istringstream lines(r.out);
  std::string l;
  std::getline(lines, l);
  EXPECT_EQ(l, R"({"ok":false,"error":"Command no_such_cmd not found"})");
  std::getline(lines, l);
  EXPECT_EQ(l, R"({"ok":false,"error":"Command other not found"})");
  std::getline(lines, l);
  EXPECT_EQ(l.rfind(R"({"ok":false,"error":"invalid request line: )", 0), 0u) << l;
  std::getline(lines, l);
  EXPECT_EQ(l, R"({"ok":false,"error":"invalid request line: \"cmd\" must be a string"})");
  EXPECT_EQ(r.status, 0);

  if (registered("health_check")) {
    r = run(VARKONA_CMD, {}, "{\"cmd\":\"health_check\"}\n");
    EXPECT_EQ(r.out.rfind(R"({"ok":true,"reply":{"ok":true,"version":"0.1.0","backend":")", 0), 0u) << r.out;
  }
}

TEST_F(RunnerTest, SetupFailureEndsWithStatus101) {
  std::ofstream(root_.path() / "plain-file") << "x";
  ::setenv("VELK_DATA_DIR", (root_.path() / "plain-file" / "root").c_str(), 1);
  // Both runs write to the same files, but each Outcome holds its own copy of the text, so the
  // second run does not disturb the first.
  for (Outcome r : {run(VARKONA_RUN, {"health_check"}), run(VARKONA_CMD, {}, "{\"cmd\":\"health_check\"}\n")}) {
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.err.rfind("Failed to setup app: error encountered during setup hook: create db dir: ", 0), 0u)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
