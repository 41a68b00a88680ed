/*
 * Chooses a content type by comparing leading bytes with known signatures, then by looking for an
 * HTML opening, and last by the path's suffix. Content outranks the name, except for SVG paths,
 * which go straight to the suffix table. The suffix step always yields a type, so the combined
 * result is never empty.
 */
#include "shell_core/mime.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace vk::shell {
namespace {

// substr shortens the count to what is there, so input shorter than the prefix simply compares
// unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Only s is lowered, so the prefix must be written in lower case or it can never match.
bool ieq_prefix(std::string_view s, std::string_view lower_prefix) {
  if (s.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != lower_prefix[i]) return false;
  }
  return true;
}

// An HTML document: optional byte-order mark and white space, then one of
// the usual opening tags or a comment.
bool looks_like_html(std::string_view b) {
  // The byte-order mark is dropped before the white space because it can only stand at the very
  // start.
  if (starts_with(b, "\xEF\xBB\xBF")) b.remove_prefix(3);
  while (!b.empty() && (b[0] == ' ' || b[0] == '\t' || b[0] == '\n' || b[0] == '\r' || b[0] == '\f')) b.remove_prefix(1);
  static constexpr std::array<std::string_view, 6> tags = {"<!doctype html", "<html", "<head", "<body", "<script", "<!--"};
  for (auto t : tags) {
    if (ieq_prefix(b, t)) return true;
  }
  return false;
}

}  // namespace

std::string sniff_content_type(std::string_view b) {
  // Signatures containing zero bytes need their explicit length: built from the bare literal, the
  // view would end at the first zero, and an empty signature would match everything.
  static const std::array<std::pair<std::string_view, const char*>, 12> signatures = {{
      {std::string_view("\x89PNG\r\n\x1a\n", 8), "image/png"},
      {std::string_view("\x00\x00\x01\x00", 4), "image/vnd.microsoft.icon"},
      {"wOFF", "application/font-woff"},
      {"wOF2", "application/font-woff"},
      {"GIF87a", "image/gif"},
      {"GIF89a", "image/gif"},
      {std::string_view("\xFF\xD8\xFF", 3), "image/jpeg"},
      {"%PDF-", "application/pdf"},
      {std::string_view("PK\x03\x04", 4), "application/zip"},
      {std::string_view("\x1F\x8B\x08", 3), "application/gzip"},
      {std::string_view("\x00\x01\x00\x00\x00", 5), "application/font-sfnt"},
      {"OTTO", "application/font-sfnt"},
  }};
  for (const auto& [sig, type] : signatures) {
    if (starts_with(b, sig)) return type;
  }
  // Bytes 4 to 7 of a RIFF file hold its size, so the format name is compared at offset 8 and at
  // least 12 bytes are needed.
  if (b.size() >= 12 && starts_with(b, "RIFF") && b.substr(8, 4) == "WEBP") return "image/webp";
  if (looks_like_html(b)) return "text/html";
  return {};
}

std::string content_type_of_suffix(std::string_view path) {
  // The last dot of the whole path counts, even one in a folder name: "v1.2/page" yields the
  // suffix "2/page", which is unknown and so gives text/html.
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  std::string_view ext = path.substr(dot + 1);
  static const std::array<std::pair<std::string_view, const char*>, 16> table = {{
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (const auto& [suffix, type] : table) {
    if (ext == suffix) return type;
  }
  return "text/html";
}

std::string content_type_for(std::string_view bytes, std::string_view path) {
  // An SVG file may open with a comment, and "<!--" would be sniffed as text/html; skipping the
  // sniffing keeps it image/svg+xml.
  bool svg = path.size() >= 4 && path.substr(path.size() - 4) == ".svg";
  if (!svg) {
    // A recognised signature wins over the name: gzip bytes under "data.json" are typed
    // application/gzip.
    auto sniffed = sniff_content_type(bytes);
    if (!sniffed.empty()) return sniffed;
  }
  return content_type_of_suffix(path);
}

}  // namespace vk::shell
