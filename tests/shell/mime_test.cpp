/*
 * Checks how a content type is chosen from a file's bytes and its path. A known signature at the
 * start of the bytes decides first, then the suffix table, and text/html is the answer when
 * neither matches; a path ending in .svg is the exception and is settled by its suffix.
 */
#include "shell_core/mime.hpp"

#include <gtest/gtest.h>

namespace vk::shell {
namespace {

TEST(ContentType, SuffixTableWhenNoSignatureMatches) {
  // Suffixes are case-sensitive, so a.JS falls through to text/html. In dir.v2/file the dot
  // belongs to the folder, so the file counts as having no known suffix.
  const std::pair<const char*, const char*> cases[] = {
      {"a.bin", "application/octet-stream"}, {"a.css", "text/css"},       {"a.less", "text/css"},
      {"a.sass", "text/css"},                {"a.styl", "text/css"},      {"a.csv", "text/csv"},
      {"a.html", "text/html"},               {"a.ico", "image/vnd.microsoft.icon"},
      {"a.js", "text/javascript"},           {"a.mjs", "text/javascript"}, {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},   {"a.mp4", "video/mp4"},      {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},            {"a.txt", "text/plain"},     {"a.JS", "text/html"},
      {"a.woff3", "text/html"},              {"noext", "text/html"},      {"dir.v2/file", "text/html"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for("plain bytes", path), type) << path;
}

TEST(ContentType, SignaturesWinOverTheSuffix) {
  EXPECT_EQ(content_type_for(std::string("\x89PNG\r\n\x1a\n", 8) + "x", "a.js"), "image/png");
  // The length is given because the data begins with a zero byte; built from a plain C string it
  // would be empty.
  EXPECT_EQ(content_type_for(std::string("\x00\x00\x01\x00", 4), "favicon.ico"), "image/vnd.microsoft.icon");
  EXPECT_EQ(content_type_for("wOF2....", "font.woff2"), "application/font-woff");
  EXPECT_EQ(content_type_for("wOFF....", "font.woff"), "application/font-woff");
  EXPECT_EQ(content_type_for("<!DOCTYPE html><html>", "missing.js"), "text/html");
  // A byte order mark and spaces before the tag do not hide the HTML signature.
  EXPECT_EQ(content_type_for("\xEF\xBB\xBF  <html>", "x.txt"), "text/html");
  EXPECT_EQ(content_type_for("%PDF-1.7", "x"), "application/pdf");
}

TEST(ContentType, SvgSkipsTheSignatureCheck) {
  // These bytes would count as HTML under any other suffix, and the image would then carry the
  // wrong type.
  EXPECT_EQ(content_type_for("<!DOCTYPE html><svg/>", "logo.svg"), "image/svg+xml");
}

}  // namespace
}  // namespace vk::shell
