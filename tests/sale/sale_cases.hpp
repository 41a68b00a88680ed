// The sale figures' shared cases (tests/fixtures/sale_figures_cases.json,
// which the front end's tests read too) and the random carts they describe,
// drawn the same way on every side.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "sale/figures.hpp"

namespace vk::sale::testing {

inline json::value sale_cases() {
  std::ifstream in(std::string(VK_FIXTURES_DIR) + "/sale_figures_cases.json");
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = json::parse(text.str());
  return parsed ? *parsed : json::value(nullptr);
}

struct Cart {
  std::vector<SaleLine> lines;
  bool vat = false;
};

// x = x * 1664525 + 1013904223 (mod 2^32); next(n) = (x >> 8) mod n.
class CartDraw {
 public:
  explicit CartDraw(std::uint32_t seed) : x_(seed) {}
  std::uint32_t next(std::uint32_t n) {
    x_ = x_ * 1664525u + 1013904223u;
    return (x_ >> 8) % n;
  }
  Cart cart() {
    Cart c;
    for (std::uint32_t n = 1 + next(6); n > 0; --n) {
      const double price = next(10) == 0 ? (1 + next(99999)) / 1000.0 : (1 + next(9999)) / 100.0;
      c.lines.push_back({price, static_cast<double>(1 + next(12))});
    }
    c.vat = next(2) == 1;
    return c;
  }

 private:
  std::uint32_t x_;
};

// 32-bit FNV-1a, continued over the text.
inline std::uint32_t fnv1a(std::uint32_t h, const std::string& text) {
  for (unsigned char b : text) {
    h ^= b;
    h *= 16777619u;
  }
  return h;
}
inline constexpr std::uint32_t kFnvStart = 2166136261u;

// A cart's piece of the digest: subtotal, tax, total and each line's VAT.
inline std::string digest_text(const SaleFigures& f) {
  std::string s = std::to_string(f.subtotal) + "," + std::to_string(f.tax) + "," + std::to_string(f.total);
  for (const auto& l : f.lines) s += "," + std::to_string(l.vat);
  return s + ";";
}

}  // namespace vk::sale::testing
