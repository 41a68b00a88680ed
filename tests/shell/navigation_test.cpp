/*
 * Covers what happens when the page leads somewhere else: which kind of navigation a URI is, and
 * under which name and path a download is stored. Classification and name cleaning are checked as
 * tables of input and result, while the choice of a free path is checked against a real folder
 * that fills up step by step.
 */
#include "shell_core/navigation.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "shell_core/downloads.hpp"

namespace vk::shell {
namespace {

TEST(Navigation, KeepsThePageOnTheAppOrigin) {
  const std::pair<const char*, Navigation> cases[] = {
      {"app://localhost/", Navigation::App},
      {"app://localhost", Navigation::App},
      {"app://localhost/sign-in?x=1", Navigation::App},
      {"app://localhost#top", Navigation::App},
      {"app://localhost.evil/", Navigation::Refused},
      {"app://other/", Navigation::Refused},
      {"about:blank", Navigation::Local},
      {"blob:app://localhost/6c1f", Navigation::Local},
      {"data:text/csv,a", Navigation::Local},
      {"https://example.com/", Navigation::External},
      {"HTTP://example.com/", Navigation::External},
      {"mailto:a@b.c", Navigation::External},
      {"tel:+263", Navigation::External},
      {"file:///etc/passwd", Navigation::Refused},
      {"javascript:alert(1)", Navigation::Refused},
      {"", Navigation::Refused},
  };
  for (const auto& [uri, kind] : cases) EXPECT_EQ(classify_navigation(uri), kind) << uri;
}

TEST(Downloads, SuggestedNamesBecomePlainFileNames) {
  // Both slash styles separate folders and only the last part is kept. Outer spaces, a trailing
  // dot and control characters are dropped, so "  name. " becomes name; if nothing usable is left,
  // the name is download.
  const std::pair<const char*, const char*> cases[] = {
      {"report.csv", "report.csv"},
      {"../../etc/passwd", "passwd"},
      {"a\\b\\c.pdf", "c.pdf"},
      {"..", "download"},
      {"", "download"},
      {"  name. ", "name"},
      {"bad\x01name.txt", "badname.txt"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(safe_file_name(in), out) << in;
}

TEST(Downloads, NeverOverwritesAFileInTheFolder) {
  auto dir = std::filesystem::temp_directory_path() / ("vk-dl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  EXPECT_EQ(unique_download_path(dir, "r.csv"), dir / "r.csv");
  std::ofstream(dir / "r.csv") << "x";
  // The number goes before the extension so that the file keeps its type. It counts up until a
  // name is free: with r.csv and r (1).csv present, the next is r (2).csv.
  EXPECT_EQ(unique_download_path(dir, "r.csv"), dir / "r (1).csv");
  std::ofstream(dir / "r (1).csv") << "x";
  EXPECT_EQ(unique_download_path(dir, "r.csv"), dir / "r (2).csv");
  std::ofstream(dir / "backup") << "x";
  // Without an extension the number goes at the end.
  EXPECT_EQ(unique_download_path(dir, "backup"), dir / "backup (1)");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vk::shell
