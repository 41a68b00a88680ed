// Large replies parked for the page: cut only between characters, each
// piece given once under a token nobody can guess, and none held for ever
// when the page never comes for it.
#include "shell_core/reply_shelf.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vk::shell {
namespace {

using namespace std::chrono_literals;

std::string park(ReplyShelf& shelf, std::string text, std::size_t piece = 8,
                 ReplyShelf::Clock::time_point at = ReplyShelf::Clock::now()) {
  return shelf.park(text, piece, at).token;
}

TEST(ReplyShelf, CutsBetweenCharactersAndGivesEachPieceOnce) {
  // "é" is two bytes, "😀" four, U+2028 three: no cut may fall inside them.
  const std::string text = "{\"v\":\"a\xC3\xA9\xF0\x9F\x98\x80\xE2\x80\xA8" "bcdefgh\xC3\xA9\"}";
  for (std::size_t piece : {4u, 5u, 7u, 8u, 64u}) {
    ReplyShelf shelf;
    std::string held = text;
    auto ticket = shelf.park(held, piece);
    ASSERT_EQ(ticket.token.size(), 32u);
    EXPECT_EQ(ticket.token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_GE(ticket.pieces, (text.size() + piece - 1) / piece);
    std::string joined;
    for (std::size_t i = ticket.pieces; i-- > 0;) {  // any order
      auto p = shelf.take(ticket.token, i);
      ASSERT_TRUE(p) << piece << " " << i;
      EXPECT_LE(p->size(), piece);
      EXPECT_FALSE(!p->empty() && (static_cast<unsigned char>((*p)[0]) & 0xC0) == 0x80) << "cut inside a character";
      EXPECT_EQ(shelf.take(ticket.token, i), std::nullopt);
      joined.insert(0, *p);
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(shelf.size(), 0u);  // gone with its last piece
  }
}

TEST(ReplyShelf, RefusesWhatItDoesNotHold) {
  ReplyShelf shelf;
  std::string a = std::string(20, 'a'), b = std::string(20, 'b');
  auto ta = shelf.park(a, 8), tb = shelf.park(b, 8);
  EXPECT_NE(ta.token, tb.token);
  EXPECT_EQ(shelf.take(std::string(32, '0'), 0), std::nullopt);
  EXPECT_EQ(shelf.take("", 0), std::nullopt);
  EXPECT_EQ(shelf.take(ta.token, ta.pieces), std::nullopt);
  EXPECT_EQ(shelf.take(tb.token, 0), "bbbbbbbb");
  EXPECT_EQ(shelf.take(ta.token, 0), "aaaaaaaa");
  EXPECT_EQ(parked_reply(ta), "{\"ok\":true,\"parked\":\"" + ta.token + "\",\"pieces\":3}");
}

TEST(ReplyShelf, DropsWhatThePageNeverTookWhenTheNextComes) {
  ReplyShelf shelf;
  auto t0 = ReplyShelf::Clock::now();
  auto stale = park(shelf, "old", 8, t0);
  auto fresh = park(shelf, "kept", 8, t0 + ReplyShelf::kKeepFor);
  auto next = park(shelf, "new", 8, t0 + ReplyShelf::kKeepFor + 1s);
  EXPECT_EQ(shelf.take(stale, 0), std::nullopt);
  EXPECT_EQ(shelf.take(fresh, 0), "kept");
  EXPECT_EQ(shelf.take(next, 0), "new");

  std::set<std::string> tokens;
  for (std::size_t i = 0; i < ReplyShelf::kMostHeld + 5; ++i) tokens.insert(park(shelf, std::to_string(i), 8, t0));
  EXPECT_EQ(tokens.size(), ReplyShelf::kMostHeld + 5);
  EXPECT_EQ(shelf.size(), ReplyShelf::kMostHeld);
}

}  // namespace
}  // namespace vk::shell
