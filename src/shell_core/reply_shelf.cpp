/*
 * Holds each parked text whole, with a list of cut offsets, and copies a piece out only when it is
 * asked for. park drops old entries, draws a token and records the cuts; take finds the entry by
 * token and counts down its pieces.
 */
#include "shell_core/reply_shelf.hpp"

#include <algorithm>
#include <array>

#include "store/crypto.hpp"

namespace vk::shell {
namespace {

std::string new_token() {
  std::array<char, 16> bytes{};
  if (!store::random_bytes(bytes.data(), bytes.size())) return {};
  return store::hex_encode(std::string_view(bytes.data(), bytes.size()));
}

bool continues_a_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the pieces start, and the end: never inside a character.
std::vector<std::size_t> cuts_of(const std::string& text, std::size_t piece_bytes) {
  std::vector<std::size_t> cuts{0};
  // A UTF-8 character has at most 4 bytes, so with this minimum a cut that steps back still lies
  // past the previous one and the loop ends. "abc€" (6 bytes) in pieces of 4 first tries offset 4,
  // inside the €, and backs up to 3: cuts 0, 3, 6.
  piece_bytes = std::max<std::size_t>(piece_bytes, 4);
  while (text.size() - cuts.back() > piece_bytes) {
    std::size_t at = cuts.back() + piece_bytes;
    while (continues_a_character(text[at])) --at;
    cuts.push_back(at);
  }
  // An empty text gets cuts 0 and 0, which is one empty piece.
  cuts.push_back(text.size());
  return cuts;
}

}  // namespace

ReplyShelf::Ticket ReplyShelf::park(std::string& text, std::size_t piece_bytes, Clock::time_point now) {
  while (!held_.empty() && (held_.size() >= kMostHeld || now - held_.front().at > kKeepFor)) held_.pop_front();
  Ticket ticket{new_token(), 0};
  // This must come before the move below, since the caller still needs the text.
  if (ticket.token.empty()) return ticket;
  auto cuts = cuts_of(text, piece_bytes);
  ticket.pieces = cuts.size() - 1;
  held_.push_back({ticket.token, std::move(text), std::move(cuts), std::vector<bool>(ticket.pieces), ticket.pieces, now});
  return ticket;
}

std::optional<std::string> ReplyShelf::take(std::string_view token, std::size_t index) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Parked& p) { return p.token == token; });
  if (it == held_.end() || index >= it->taken.size() || it->taken[index]) return std::nullopt;
  it->taken[index] = true;
  std::string piece = it->text.substr(it->cuts[index], it->cuts[index + 1] - it->cuts[index]);
  // The piece is already a copy, so erasing the entry cannot affect it.
  if (--it->left == 0) held_.erase(it);
  return piece;
}

std::string parked_reply(const ReplyShelf::Ticket& ticket) {
  return "{\"ok\":true,\"parked\":\"" + ticket.token + "\",\"pieces\":" + std::to_string(ticket.pieces) + "}";
}

}  // namespace vk::shell
