// Large replies leave in pieces. Handing a reply of some megabytes to the
// page as one script message value costs the window's thread tens of
// milliseconds in one go (the text is converted to a script string there,
// then copied to cross to the web process), and the window draws no frame
// meanwhile. Parked on the shelf, the reply is sent as {"ok":true,
// "parked":TOKEN,"pieces":K}; the bridge script asks for pieces 0..K-1
// (kPieceCommand, {"token","piece"}), each a string of about kPieceBytes,
// joins them and parses the whole. Each piece is one short turn of the main
// loop, so frames are drawn between them.
//
// Only the window's thread uses a shelf.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk::shell {

inline constexpr std::size_t kPieceBytes = 256 * 1024;
inline constexpr const char* kPieceCommand = "plugin:bridge|piece";

class ReplyShelf {
 public:
  using Clock = std::chrono::steady_clock;
  // A reply not taken within this time (the page went away) is dropped
  // when the next one is parked, and so is the oldest beyond kMostHeld.
  static constexpr std::chrono::seconds kKeepFor{60};
  static constexpr std::size_t kMostHeld = 64;

  struct Ticket {
    std::string token;  // 32 hex digits from the system's random source
    std::size_t pieces = 0;
  };

  // Takes the text over, cut into pieces of at most `piece_bytes` at UTF-8
  // character boundaries. Empty token when no random bytes could be had:
  // the text is left with the caller, to hand over whole.
  Ticket park(std::string& text, std::size_t piece_bytes = kPieceBytes, Clock::time_point now = Clock::now());
  // Piece `index` of the reply parked under the token, each given once, in
  // any order; the reply leaves the shelf with its last piece.
  std::optional<std::string> take(std::string_view token, std::size_t index);
  std::size_t size() const { return held_.size(); }

 private:
  struct Parked {
    std::string token;
    std::string text;
    std::vector<std::size_t> cuts;  // piece i is [cuts[i], cuts[i + 1])
    std::vector<bool> taken;
    std::size_t left = 0;
    Clock::time_point at;
  };
  std::deque<Parked> held_;
};

// The message that stands for a parked reply.
std::string parked_reply(const ReplyShelf::Ticket& ticket);

}  // namespace vk::shell
