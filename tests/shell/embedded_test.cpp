/*
 * Covers the embedded file table from two sides: finding keys and unpacking Brotli streams in the
 * running program, and the command-line tool that writes such a table as C++ source. The tool
 * tests run the program named by VK_EMBED through a shell, read the generated source back and
 * search it for entries, so they depend on the exact layout of its output. Their temporary paths
 * carry the process id to keep parallel runs apart.
 */
#include "shell_core/embedded.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "table_fixture.hpp"

namespace vk::shell {
namespace {

TEST(EmbeddedTable, FindsExactKeysOnly) {
  testing::TableFixture fixture(testing::export_files());
  auto table = fixture.table();
  EXPECT_NE(table.find("/index.html"), nullptr);
  EXPECT_NE(table.find("/(velk)/chunk.js"), nullptr);
  // Lookup is case-sensitive, needs the leading slash and does not accept a shortened key.
  EXPECT_EQ(table.find("/INDEX.html"), nullptr);
  EXPECT_EQ(table.find("index.html"), nullptr);
  EXPECT_EQ(table.find("/index.htm"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
}

TEST(EmbeddedTable, CompressionRoundTripsLargeAndEmptyFiles) {
  // The fixed seed gives the same text on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string big(2 * 1024 * 1024, '\0');
  for (auto& c : big) c = static_cast<char>("abcdefgh{};\n"[rng() % 12]);
  // The empty file is the edge case: its unpacked result must be a success holding no bytes, not
  // an error.
  for (const std::string& plain : {big, std::string()}) {
    std::string packed = compress(plain, 5);
    auto back = decompress({reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()});
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, plain);
  }
}

TEST(EmbeddedTable, CorruptStreamsFailWithABrotliText) {
  std::string packed = compress("hello hello hello");
  // Half of a good stream starts correctly and then ends too soon. That must be an error, never a
  // partial text.
  auto truncated = decompress({reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size() / 2});
  ASSERT_FALSE(truncated.ok());
  // rfind with position 0 can match only at the start, so 0 means the message begins with this
  // prefix.
  EXPECT_EQ(truncated.error().rfind("brotli: ", 0), 0u);
  const std::uint8_t junk[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(decompress({junk, sizeof junk}).ok());
}

// The build tool stores each distinct content once and keys files by URL path.
TEST(EmbedTool, StoresIdenticalFilesOnce) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vk-embed-" + std::to_string(::getpid()));
  fs::create_directories(dir / "404");
  // Each temporary stream closes at the end of its statement, so the contents are on disk before
  // the tool runs.
  std::ofstream(dir / "index.html") << "<html>start</html>";
  std::ofstream(dir / "404.html") << "<html>404</html>";
  std::ofstream(dir / "404" / "index.html") << "<html>404</html>";
  // The output lies beside the folder, not in it, so it is not among the files to embed; it also
  // needs its own removal at the end.
  fs::path out = dir.string() + ".cpp";
  std::string cmd = std::string(VK_EMBED) + " --dir " + dir.string() + " --function t --out " + out.string();
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512] = {};
  std::string printed;
  while (fgets(buf, sizeof buf, p)) printed += buf;
  EXPECT_EQ(pclose(p), 0);
  EXPECT_NE(printed.find("3 files"), std::string::npos) << printed;
  EXPECT_NE(printed.find("2 streams"), std::string::npos) << printed;
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The number after a key is its stream index. Both 404 files point to stream 0, and the start
  // document has stream 1.
  EXPECT_NE(text.find("{\"/404/index.html\", 0}"), std::string::npos);
  EXPECT_NE(text.find("{\"/404.html\", 0}"), std::string::npos);
  EXPECT_NE(text.find("{\"/index.html\", 1}"), std::string::npos);
  fs::remove_all(dir);
  fs::remove(out);
}

// Without a front-end build the table still has a start document.
TEST(EmbedTool, PlaceholderHoldsOnlyAStartDocument) {
  namespace fs = std::filesystem;
  fs::path out = fs::temp_directory_path() / ("vk-embed-placeholder-" + std::to_string(::getpid()) + ".cpp");
  std::string cmd = std::string(VK_EMBED) + " --placeholder --function t --out " + out.string() + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("{\"/index.html\", 0}"), std::string::npos);
  EXPECT_NE(text.find("1 files, 1 streams"), std::string::npos);
  fs::remove(out);
}

}  // namespace
}  // namespace vk::shell
