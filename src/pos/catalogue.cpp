/*
 * Turns the inventory list into one page of till products plus a count for each location.
 * products_page fetches the items and hands them to products_view, which drops the unpriced ones,
 * counts locations, narrows by category and search words, and cuts the page last. Both the
 * counting and the category filter go through location_of, so a category's id selects exactly the
 * items counted under it.
 */
#include "pos/catalogue.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/unicode.hpp"
#include "inventory/items.hpp"
#include "store/page_values.hpp"

namespace vk::pos {

namespace {

// Number(price) as the till reads it: a number, or a text read as one.
double price_of(const json::value& item) { return store::page_number(json::find(item, "price")); }

// The location a product is grouped under.
std::string location_of(const json::value& item) {
  const auto* at = json::find_string(item, "location");
  if (!at) return "No location";
  // An empty text counts as blank too, since all_of holds for an empty range. Text that is not
  // blank is returned untrimmed, so titles differing only in outer spaces form separate groups.
  const bool blank = std::all_of(at->begin(), at->end(), [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); });
  return blank ? "No location" : std::string(at->data(), at->size());
}

std::vector<std::string> words_of(const std::string& search) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : unicode::to_lower(search)) {
    if (ch == ' ' || (ch >= '\t' && ch <= '\r')) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // gathered.
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool finds_every(const json::value& item, const std::vector<std::string>& words) {
  if (words.empty()) return true;
  const std::string name = unicode::to_lower(store::page_text(json::find(item, "name")));
  // The price is matched as text, so the word "5" finds a price of 15 as well as 5.
  const std::string price = store::script_number_text(price_of(item));
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) {
    return name.find(w) != std::string::npos || price.find(w) != std::string::npos;
  });
}

json::array categories_of(const store::OrgDocs& products) {
  std::vector<std::pair<std::string, std::uint64_t>> counts;
  std::unordered_map<std::string, std::size_t> at;
  for (const auto& p : products) {
    // The map holds each location's index in counts, which a new location takes from the size
    // before its own entry is added. The sort below moves the entries, so these indexes hold only
    // during this loop.
    auto [it, fresh] = at.try_emplace(location_of(p), counts.size());
    if (fresh) counts.emplace_back(it->first, 0);
    counts[it->second].second += 1;
  }
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    const std::string la = unicode::to_lower(a.first), lb = unicode::to_lower(b.first);
    // Titles that differ only in case fall back to their exact text, which keeps their order
    // independent of the products' order.
    return la != lb ? store::page_text_less(la, lb) : store::page_text_less(a.first, b.first);
  });
  json::array out;
  auto entry = [&](const std::string& id, const std::string& title, std::uint64_t n) {
    json::object c;
    c["id"] = id;
    c["title"] = title;
    c["itemsCount"] = n;
    out.push_back(std::move(c));
  };
  // With no priced products the list stays empty instead of showing "all" with 0.
  if (!products.empty()) entry("all", "All Items", products.size());
  for (const auto& [title, n] : counts) entry(title, title, n);
  return out;
}

}  // namespace

json::object products_view(store::OrgDocs items, const ProductQuery& query) {
  items.keep_if([](const json::value& item) { return price_of(item) > 0; });
  // Counted after the price filter but before the category and search filters, so the other
  // locations keep their full counts while one is selected.
  json::array categories = categories_of(items);
  const auto words = words_of(query.search);
  items.keep_if([&](const json::value& item) {
    if (query.category != "all" && location_of(item) != query.category) return false;
    return finds_every(item, words);
  });
  json::object out = store::page_of(items, query.at);
  out["categories"] = std::move(categories);
  return out;
}

Result<json::object> products_page(const store::AppState& app, const auth::SessionState& session,
                                   const ProductQuery& query) {
  auto items = inventory::list_inventory_items(app, session);
  if (!items) return std::move(items).take_error();
  return products_view(std::move(*items), query);
}

}  // namespace vk::pos
