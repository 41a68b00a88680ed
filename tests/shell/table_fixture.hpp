// A small embedded table made at test time, shaped like the front end's
// static export: route folders with index.html and index.txt, a 404 page
// stored once under two keys, scripts, a stylesheet, an icon and a PNG.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell_core/embedded.hpp"

namespace vk::shell::testing {

// Keeps the bytes and the table that points at them together: entries_ and streams_ are built from
// pointers into keys_ and compressed_, so those two must not change once the constructor is done.
class TableFixture {
 public:
  explicit TableFixture(std::map<std::string, std::string> files) {
    std::map<std::string, std::uint32_t> by_content;
    for (auto& [key, bytes] : files) {
      // The index offered is the one the next new stream would get. In export_files() "/404.html"
      // takes stream 1 and "/404/index.html", with equal bytes, finds that 1 again.
      auto [it, fresh] = by_content.try_emplace(bytes, static_cast<std::uint32_t>(compressed_.size()));
      if (fresh) compressed_.push_back(compress(bytes));
      keys_.push_back(key);
      stream_of_.push_back(it->second);
    }
    // Pointers are taken only after compressed_ has its last element, since a growing vector moves
    // its strings and would leave earlier pointers dangling.
    for (const auto& c : compressed_)
      streams_.push_back({reinterpret_cast<const std::uint8_t*>(c.data()), c.size()});
    for (std::size_t i = 0; i < keys_.size(); ++i) entries_.push_back({keys_[i].c_str(), stream_of_[i]});
  }
  EmbeddedTable table() const { return EmbeddedTable(entries_, streams_); }

 private:
  std::vector<std::string> keys_;
  std::vector<std::uint32_t> stream_of_;
  std::vector<std::string> compressed_;
  std::vector<EmbeddedStream> streams_;
  std::vector<EmbeddedEntry> entries_;
};

inline const std::string kIndex = "<!DOCTYPE html><html lang=\"en\"><head></head><body>start</body></html>";
inline const std::string kNotFound = "<!DOCTYPE html><html><body>404</body></html>";
inline const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest-of-png";
// The length is given because the first byte is zero: without it the string would end before it
// began.
inline const std::string kIco = std::string("\x00\x00\x01\x00", 4) + "icon";

// Being a map, it hands the keys over in byte order, "/404.html" before "/404/index.html".
inline std::map<std::string, std::string> export_files() {
  return {
      {"/index.html", kIndex},
      {"/index.txt", "root data"},
      {"/404.html", kNotFound},
      {"/404/index.html", kNotFound},
      {"/sign-in/index.html", "<!DOCTYPE html><html><body>sign in</body></html>"},
      {"/sign-in/index.txt", "sign-in data"},
      {"/dashboard/index.html", "<!DOCTYPE html><html><body>dashboard</body></html>"},
      {"/dashboard/index.txt", "1:dashboard data"},
      {"/(velk)/chunk.js", "console.log('velk')"},
      {"/assets/app.js", "export const x = 1;"},
      {"/assets/app.css", "body{margin:0}"},
      {"/assets/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"},
      {"/favicon.ico", kIco},
      {"/icon.ico", kIco},
      {"/logo.png", kPng},
  };
}

}  // namespace vk::shell::testing
