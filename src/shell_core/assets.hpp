// Resolving a request of the web view against the embedded file table.
//
// A path resolves to its own key, else the key with ".html", else with
// "/index.html", else "/index.html" itself; a path that names no file is
// therefore answered with the start document and status 200. Query and
// fragment are ignored; percent escapes and invalid UTF-8 are decoded
// leniently; "/" and "\" both separate segments, "" and "." segments vanish,
// ".." segments stay (and so match no key). Only a table without a start
// document fails: status 500, "asset not found: {path}".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "shell_core/embedded.hpp"

namespace vk::shell {

struct Asset {
  std::string bytes;
  std::string content_type;  // bare MIME type
  std::string key;           // the key that matched
};

// "%41" -> "A"; invalid escapes are kept as written; the result is read as
// UTF-8 with invalid sequences replaced by U+FFFD.
std::string percent_decode_lossy(std::string_view path);

// The table key of a relative path.
std::string file_key_of(std::string_view path);

Result<Asset> find_embedded_file(const EmbeddedTable& table, std::string_view path);

// The path of a request address under the application origin ("" when the
// address is elsewhere), query and fragment cut off.
std::string request_path(std::string_view uri, std::string_view origin);

struct HttpAnswer {
  int status = 200;
  std::string content_type;  // bare MIME type
  std::vector<std::pair<std::string, std::string>> headers;  // full header list
  std::string body;
};

// The content security policy sent with every document: the app's own
// scripts, styles (inline styles too: the UI kit injects them), images,
// fonts and requests; no plug-ins, frames or foreign forms.
extern const char* const kContentSecurityPolicy;

// The whole answer to one request of the application origin.
HttpAnswer serve_embedded_file(const EmbeddedTable& table, std::string_view uri, std::string_view origin);

}  // namespace vk::shell
