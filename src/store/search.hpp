// The one rule of every list's search: the typed text is cut into its words
// (at any run of white space), and a record is kept when each word, lower-cased,
// is in one of the record's lower-cased texts, in any order: "Moyo Tariro" and
// "Tariro  Moyo" both find Tariro Moyo. A text of blanks keeps everything.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace vk::store {

class Search {
 public:
  explicit Search(std::string_view typed);

  bool empty() const { return words_.empty(); }
  const std::vector<std::string>& words() const { return words_; }

  // Every word is in one of the texts.
  bool finds(std::span<const std::string_view> texts) const;
  bool finds(std::initializer_list<std::string_view> texts) const {
    return finds(std::span<const std::string_view>(texts.begin(), texts.size()));
  }
  // Every word is in one of the doc's members under `keys` that are texts.
  bool finds_members(const json::value& doc, std::span<const char* const> keys) const;

 private:
  std::vector<std::string> words_;
};

}  // namespace vk::store
