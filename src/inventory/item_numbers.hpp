// The figures of an inventory item: its quantity and reorder level, whole
// numbers of 0 or more, and its price, an amount of 0 or more. An import row,
// a new item and an item's changes are read by the same rule, so an item is
// never stored with a figure it was not given.
#pragma once

#include <optional>
#include <string>

#include "json/json.hpp"

namespace vk::inventory {

// Reads the figures `data` holds into `out` as numbers (a text that reads as
// one, "12", gives 12). A figure left out (no key, null or a blank text) is
// left alone. A figure that is not a number, is below 0 or has a fraction
// where a whole number is wanted gives the refusal ("quantity "twelve" is not
// a whole number of 0 or more", each refused figure named, "; " between) and
// nothing is read into `out`.
std::optional<std::string> read_item_numbers(const json::value& data, json::object& out);

}  // namespace vk::inventory
