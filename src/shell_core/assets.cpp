/*
 * Turns a request address into an HTTP answer taken from the embedded, compressed file table. The
 * address is cut down to a path, the path is percent-decoded and tried under several keys, and the
 * first key the table holds is decompressed and given a content type. A failed lookup and a failed
 * decompression travel back as the same kind of error result, which becomes a plain-text 500.
 */
#include "shell_core/assets.hpp"

#include "core/unicode.hpp"
#include "shell_core/mime.hpp"

namespace vk::shell {
namespace {

// Gives -1 for a character that is no hexadecimal digit, so the sign must be tested before two
// digits are combined.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// base-uri, form-action and frame-ancestors do not fall back to default-src in browsers, so each
// has to be spelled out.
const char* const kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; media-src 'self' blob:; "
    "object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors 'none'";

// Bytes are collected first and read as UTF-8 only at the end, because one character may be spread
// over several escapes: "%C3%A9" is a single letter.
std::string percent_decode_lossy(std::string_view path) {
  std::string raw;
  raw.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Both digits must lie inside the path; a "%" too near the end is copied as it stands.
    if (path[i] == '%' && i + 2 < path.size()) {
      int hi = hex_value(path[i + 1]);
      int lo = hex_value(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        raw.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    raw.push_back(path[i]);
  }
  return unicode::lossy(raw);
}

// Rebuilds the path as "/" plus its kept segments, so "a//b/./c" and "a\b\c" both give "/a/b/c";
// an empty path gives "/".
std::string file_key_of(std::string_view path) {
  std::string key = "/";
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find_first_of("/\\", i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    if (!seg.empty() && seg != ".") {
      key.append(seg);
      key.push_back('/');
    }
    i = j + 1;
  }
  if (key.size() > 1) key.pop_back();
  return key;
}

Result<Asset> find_embedded_file(const EmbeddedTable& table, std::string_view raw_path) {
  std::string_view p = raw_path;
  // One trailing slash goes before decoding, so "/docs/" is looked up as "docs" and an encoded
  // "%2F" at the end is not stripped here.
  if (!p.empty() && p.back() == '/') p.remove_suffix(1);
  std::string path = percent_decode_lossy(p);
  if (path.empty()) {
    path = "index.html";
  } else if (path[0] == '/') {
    path.erase(0, 1);
  }
  const std::string candidates[] = {path, path + ".html", path + "/index.html", "index.html"};
  for (const auto& candidate : candidates) {
    std::string key = file_key_of(candidate);
    const EmbeddedStream* stream = table.find(key);
    if (!stream) continue;
    auto bytes = decompress(*stream);
    // A damaged stream ends the search with its error; later candidates are tried only when a key
    // is absent.
    if (!bytes) return err(bytes.error());
    if (ends_with(key, ".html")) *bytes = unicode::lossy(*bytes);
    Asset a;
    // The suffix comes from the requested path, not from the matched key: "docs" answered by
    // "/docs.html" has no suffix and falls to text/html unless its bytes say otherwise.
    a.content_type = content_type_for(*bytes, path);
    a.bytes = std::move(*bytes);
    a.key = std::move(key);
    return a;
  }
  return err("asset not found: " + path);
}

std::string request_path(std::string_view uri, std::string_view origin) {
  auto cut = uri.find_first_of("?#");
  if (cut != std::string_view::npos) uri = uri.substr(0, cut);
  if (uri.substr(0, origin.size()) != origin) return {};
  std::string_view rest = uri.substr(origin.size());
  if (!rest.empty() && rest[0] != '/') return {};  // "app://localhostX/..." is another origin
  return std::string(rest);
}

HttpAnswer serve_embedded_file(const EmbeddedTable& table, std::string_view uri, std::string_view origin) {
  HttpAnswer a;
  a.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  auto found = find_embedded_file(table, request_path(uri, origin));
  if (!found) {
    a.status = 500;
    a.content_type = "text/plain";
    a.headers.emplace_back("Content-Type", "text/plain");
    a.body = found.error();
    return a;
  }
  a.content_type = found->content_type;
  bool text = a.content_type.rfind("text/", 0) == 0 || a.content_type == "application/json";
  a.headers.emplace_back("Content-Type", text ? a.content_type + "; charset=utf-8" : a.content_type);
  if (a.content_type == "text/html") a.headers.emplace_back("Content-Security-Policy", kContentSecurityPolicy);
  a.headers.emplace_back("X-Content-Type-Options", "nosniff");
  a.body = std::move(found->bytes);
  return a;
}

}  // namespace vk::shell
