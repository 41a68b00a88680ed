#include <gtest/gtest.h>

#include <string>

#include "json/doc_spans.hpp"
#include "json/json.hpp"

namespace vk::json {
namespace {

// Each element's text, as the scan finds it, reads as the parse's element,
// and a member's text is the parse's: for the writer's compact text and
// for text with blanks, escapes and nesting.
TEST(DocSpans, ElementsAndMembersAreWhatTheParseGives) {
  const char* texts[] = {
      "[]",
      " [ ] ",
      R"([{"_id":"a","createdAt":"2024-01-01"},{"createdAt":5},{"x":{"createdAt":"inner"}},7,"s",null,[1,[2]]])",
      R"([ {"a" : "x\"y" , "createdAt" : "2024\u002d01" } , {"createdAt":"t\\"} ,{"k\\":"\\\"","createdAt":"q"}])",
      R"([{"createdAt":"a\\\\"},{"b":[{"c":"]}"}],"createdAt":"2025"}, true ,-1.5e3])",
      R"([{"cr\u0065atedAt":"escaped key"}])",
  };
  for (const char* text : texts) {
    auto spans = element_spans(text);
    ASSERT_TRUE(spans) << text;
    const value whole = *parse(text);
    const array& parsed = whole.get_array();
    ASSERT_EQ(spans->size(), parsed.size()) << text;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
      const std::string_view element = std::string_view(text).substr((*spans)[i].at, (*spans)[i].size);
      EXPECT_EQ(to_text(*parse(element)), to_text(parsed[i])) << text << " #" << i;
      const MemberText member = top_level_member(element, "createdAt");
      const value* want = find(parsed[i], "createdAt");
      if (!want) {
        EXPECT_EQ(member.kind, MemberKind::Absent) << element;
      } else if (want->is_string()) {
        EXPECT_EQ(member.kind, MemberKind::Text) << element;
        EXPECT_EQ(member.text, std::string(want->get_string())) << element;
      } else {
        EXPECT_EQ(member.kind, MemberKind::Other) << element;
      }
    }
  }
}

TEST(DocSpans, TextThatIsNotOneArrayIsLeftToTheParse) {
  for (const char* text : {"", "{}", "[1,", "[1 2]", "[1]x", R"(["open])", "[{]", "[1,]", "[}"})
    EXPECT_FALSE(element_spans(text)) << text;
}

}  // namespace
}  // namespace vk::json
