// Base64 (RFC 4648, standard alphabet, canonical padding), lower-case hex
// and the operating system's random source.
#include <openssl/rand.h>

#include <climits>
#include <cstring>

#include "store/crypto.hpp"

namespace vk::store {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kInvalid = 0xFF;

// Maps each byte to its 6-bit value. Every byte is first marked invalid, '=' included, so padding
// has to be handled before a look-up.
struct DecodeTable {
  unsigned char v[256];
  constexpr DecodeTable() : v() {
    for (auto& x : v) x = kInvalid;
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  }
};
constexpr DecodeTable kDecode;

// The value of a symbol already shifted to its place in a quad's 24 bits,
// one table per place; a byte outside the alphabet sets the top bit.
struct PlacedTable {
  std::uint32_t v[4][256];
  static constexpr std::uint32_t kBad = 0x80000000u;
  constexpr PlacedTable() : v() {
    for (int c = 0; c < 256; ++c)
      for (int k = 0; k < 4; ++k) {
        const unsigned char m = DecodeTable().v[c];
        // 'B' has the value 1, so it is stored as 0x40000 for place 0 and as 1 for place 3. Real
        // values stay within the low 24 bits and cannot touch kBad.
        v[k][c] = m == kInvalid ? kBad : std::uint32_t(m) << (18 - 6 * k);
      }
  }
};
constexpr PlacedTable kPlaced;

// The two symbols of every 12-bit group, so that three bytes take two
// look-ups.
struct PairTable {
  char v[4096][2];
  constexpr PairTable() : v() {
    for (int i = 0; i < 4096; ++i) {
      v[i][0] = kAlphabet[i >> 6];
      v[i][1] = kAlphabet[i & 63];
    }
  }
};
constexpr PairTable kPairs;

std::string invalid_symbol(std::size_t offset, unsigned char b) {
  return "Invalid symbol " + std::to_string(b) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

void base64_append(std::string& out, std::string_view bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const std::size_t start = out.size();
  // The division rounds up to whole groups: 4 bytes make (4 + 2) / 3 * 4 = 8 symbols. The text
  // already in `out` is kept.
  out.resize(start + (n + 2) / 3 * 4);
  char* o = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    // "Man" is 0x4D616E; the upper 12 bits, 0x4D6, look up "TW" and the lower, 0x16E, look up
    // "Fu".
    const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    std::memcpy(o, kPairs.v[v >> 12], 2);
    std::memcpy(o + 2, kPairs.v[v & 4095], 2);
    o += 4;
  }
  // One byte left gives two symbols and two pads: 'M' (0x4D) becomes "TQ==". Two bytes left give
  // three symbols and one pad.
  if (n - i == 1) {
    const unsigned v = in[i] << 16;
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = '=';
    *o++ = '=';
  } else if (n - i == 2) {
    const unsigned v = (in[i] << 16) | (in[i + 1] << 8);
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = '=';
  }
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  base64_append(out, bytes);
  return out;
}

// The checks run in a fixed order, which decides the message when a text has
// several faults: a stray last byte first, then every byte before the final
// quad in order, then the final quad (its symbols, its length, its padding
// and its unused low bits).
Result<std::string> base64_decode(std::string_view text) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::size_t rem = n % 4;
  if (rem == 1) {
    // A valid symbol or '=' passes here and is turned down with the final quad, after the body has
    // been checked.
    const unsigned char last = in[n - 1];
    if (last != '=' && kDecode.v[last] == kInvalid) return err(invalid_symbol(n - 1, last));
  }
  std::size_t body = n - rem;
  // A last full quad is held back because it may carry padding: 8 symbols leave a body of 4, and
  // so do 6.
  if (rem == 0) body = body >= 4 ? body - 4 : 0;

  // Sized for the body only; the final quad's bytes are appended at the end.
  std::string out(body / 4 * 3, '\0');
  char* o = out.data();
  for (std::size_t i = 0; i < body; i += 4) {
    const std::uint32_t v = kPlaced.v[0][in[i]] | kPlaced.v[1][in[i + 1]] | kPlaced.v[2][in[i + 2]] |
                            kPlaced.v[3][in[i + 3]];
    // One test covers four symbols, since the top bit survives the OR. The loop then finds the
    // first bad one for the message; '=' counts as bad here.
    if (v & PlacedTable::kBad) {  // a symbol outside the alphabet
      for (std::size_t k = 0; k < 4; ++k)
        if (kDecode.v[in[i + k]] == kInvalid) return err(invalid_symbol(i + k, in[i + k]));
    }
    o[0] = static_cast<char>(v >> 16);
    o[1] = static_cast<char>((v >> 8) & 0xFF);
    o[2] = static_cast<char>(v & 0xFF);
    o += 3;
  }

  // The final quad, with its padding.
  std::size_t morsels = 0, padding = 0, first_pad = 0;
  unsigned char symbols[4] = {0, 0, 0, 0};
  unsigned char last_symbol = 0;
  for (std::size_t k = 0; body + k < n; ++k) {
    const unsigned char b = in[body + k];
    if (b == '=') {
      // A quad needs two symbols to make a byte, so padding can start at the third place at the
      // earliest.
      if (k < 2) return err(invalid_symbol(body + k, b));
      if (padding == 0) first_pad = k;
      ++padding;
      continue;
    }
    // A symbol after padding is blamed on the first '=': "AB=C" reports offset 2.
    if (padding > 0) return err(invalid_symbol(body + first_pad, '='));
    const unsigned char m = kDecode.v[b];
    if (m == kInvalid) return err(invalid_symbol(body + k, b));
    if (morsels == 4) return err(invalid_symbol(body + k, b));
    last_symbol = b;
    symbols[morsels++] = m;
  }
  // A single symbol holds 6 bits, less than a byte. Empty text skips this test, passes the others
  // and decodes to nothing.
  if (n > 0 && morsels < 2) return err("Invalid input length: " + std::to_string(body + morsels));
  // Padding is required: "TQ" has two symbols and no pads, so it fails.
  if ((padding + morsels) % 4 != 0) return err("Invalid padding");
  // Two, three or four symbols give 1, 2 or 3 bytes.
  const std::size_t bytes = morsels * 6 / 8;
  // The symbols are packed from the top bit down, so the first byte is bits 31 to 24.
  const std::uint32_t bits = (std::uint32_t(symbols[0]) << 26) | (std::uint32_t(symbols[1]) << 20) |
                             (std::uint32_t(symbols[2]) << 14) | (std::uint32_t(symbols[3]) << 8);
  // Covers the bits below the decoded bytes, which must be zero so that each byte string has one
  // spelling. "TR==" gives 0x4D100000; with one byte the mask is 0x00FFFFFF, the bit left over is
  // set, and the text is refused.
  const std::uint32_t unused = bytes >= 4 ? 0 : (~std::uint32_t(0) >> (bytes * 8));
  if ((bits & unused) != 0) return err("Invalid last symbol " + std::to_string(last_symbol) + ", offset " +
                                       std::to_string(body + morsels - 1) + ".");
  for (std::size_t k = 0; k < bytes; ++k) out.push_back(static_cast<char>((bits >> (24 - 8 * k)) & 0xFF));
  return out;
}

// `out` needs room for 3 bytes per whole group. Groups before a bad one are already written when
// this returns false.
bool base64_decode_groups(std::string_view groups, char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(groups.data());
  for (std::size_t i = 0; i + 4 <= groups.size(); i += 4) {
    const std::uint32_t v = kPlaced.v[0][in[i]] | kPlaced.v[1][in[i + 1]] | kPlaced.v[2][in[i + 2]] |
                            kPlaced.v[3][in[i + 3]];
    if (v & PlacedTable::kBad) return false;
    out[0] = static_cast<char>(v >> 16);
    out[1] = static_cast<char>((v >> 8) & 0xFF);
    out[2] = static_cast<char>(v & 0xFF);
    out += 3;
  }
  // One to three leftover symbols also make the result false, although the whole groups were
  // decoded.
  return groups.size() % 4 == 0;
}

std::string hex_encode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

bool random_bytes(void* out, std::size_t n) {
  if (n == 0) return true;
  // RAND_bytes takes its count as an int, so a larger request is refused instead of being
  // narrowed.
  if (n > static_cast<std::size_t>(INT_MAX)) return false;
  return RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(n)) == 1;
}

}  // namespace vk::store
