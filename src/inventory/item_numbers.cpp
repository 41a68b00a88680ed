/*
 * Checks an item's figures against a small table of columns and hands them over as numbers.
 * read_number sorts each value into absent, number or refused, and read_item_numbers gathers the
 * outcomes, writing only when none was refused. A new figure needs just a row in the table.
 */
#include "inventory/item_numbers.hpp"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/number_text.hpp"
#include "core/unicode.hpp"

namespace vk::inventory {

namespace {

struct NumberColumn {
  const char* key;
  bool whole;
  const char* wants;  // what the refusal says the value should be
};
constexpr NumberColumn kItemNumbers[] = {
    {"quantity", true, "a whole number of 0 or more"},
    {"reorderLevel", true, "a whole number of 0 or more"},
    {"price", false, "an amount of 0 or more"},
};

enum class Cell { Absent, Number, Refused };

// `out` is set only when the answer is Number.
Cell read_number(const json::value* v, const NumberColumn& column, json::value& out) {
  if (!v || v->is_null()) return Cell::Absent;
  std::optional<double> d;
  if (v->is_string()) {
    const std::string text = unicode::trim(v->get_string());
    if (text.empty()) return Cell::Absent;
    d = number_text::read(text, number_text::Words::Refused);
  } else if (v->is_number()) {
    d = v->to_number<double>();
  }
  // NaN and infinity are refused along with negatives; 2.5 passes as a price but not as a
  // quantity.
  if (!d || !std::isfinite(*d) || *d < 0 || (column.whole && std::trunc(*d) != *d)) return Cell::Refused;
  // Below 2^53 a double holds whole numbers exactly, so 12.0 is stored as the integer 12. Larger
  // numbers stay as given.
  if (column.whole && *d < 9007199254740992.0) out = static_cast<std::int64_t>(*d);
  else if (v->is_number()) out = *v;
  else out = *d;
  return Cell::Number;
}

std::string shown(const json::value& v) {
  return v.is_string() ? json::quote(v.get_string()) : json::to_text(v);
}

}  // namespace

std::optional<std::string> read_item_numbers(const json::value& data, json::object& out) {
  std::string refused;
  std::vector<std::pair<const char*, json::value>> read;
  for (const NumberColumn& column : kItemNumbers) {
    const json::value* given = json::find(data, column.key);
    json::value number;
    switch (read_number(given, column, number)) {
      case Cell::Absent: break;
      case Cell::Number: read.emplace_back(column.key, std::move(number)); break;
      case Cell::Refused:
        refused += (refused.empty() ? "" : "; ") + std::string(column.key) + " " + shown(*given) + " is not " +
                   column.wants;
    }
  }
  if (!refused.empty()) return refused;
  // Writing waits until here so that a refusal leaves `out` untouched, even when earlier columns
  // were fine.
  for (auto& [key, number] : read) out[key] = std::move(number);
  return std::nullopt;
}

}  // namespace vk::inventory
