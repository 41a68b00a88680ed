#include <gtest/gtest.h>

#include "store/search.hpp"

namespace vk::store {
namespace {

TEST(Search, EveryWordInSomeTextInAnyOrderAndSpacing) {
  struct Case { const char* typed; bool kept; } cases[] = {
      {"", true},
      {" \t ", true},
      {"Tariro Moyo", true},
      {"Tariro  Moyo", true},              // two blanks
      {"moyo tariro", true},               // any order
      {" MOYO\tTariro\n", true},
      {"moyo\xc2\xa0tariro", true},        // a no-break space parts words too
      {"tariro\xe3\x80\x80st26", true},    // and an ideographic space
      {"riro oyo", true},                  // parts of words
      {"tariro banda", false},             // every word must be found
      {"tariromoyo", false},               // a word stays within one text
      {"\xc3\x89LODIE", true},             // lower-cased in full
  };
  for (const auto& c : cases)
    EXPECT_EQ(Search(c.typed).finds({"Tariro", "Moyo", "ST261183R", "\xc3\xa9lodie"}), c.kept) << c.typed;
  EXPECT_EQ(Search("  a  bb ").words(), (std::vector<std::string>{"a", "bb"}));
  EXPECT_FALSE(Search("x").finds({}));
}

}  // namespace
}  // namespace vk::store
