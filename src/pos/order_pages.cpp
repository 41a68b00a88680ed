#include "pos/order_pages.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "auth/guards.hpp"
#include "pos/orders.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/org_docs.hpp"

namespace vk::pos {

namespace {

std::string_view text_or_empty(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  return s ? std::string_view(*s) : std::string_view();
}


// The organisation's orders, in stored order.
Result<store::OrgDocs> org_orders(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  return store::view_org_docs(app, kOrders, ctx->companyId);
}

// An order's place in the list newest first: its `createdAt` text, then,
// for equal times, its stored position.
struct Place {
  std::string_view at;
  std::size_t index = 0;
  const json::value* doc = nullptr;
};
bool newer(const Place& a, const Place& b) { return a.at != b.at ? a.at > b.at : a.index < b.index; }

std::vector<Place> places_of(const store::OrgDocs& orders) {
  std::vector<Place> out;
  out.reserve(orders.size());
  for (const json::value* o : orders.places()) out.push_back({text_or_empty(*o, "createdAt"), out.size(), o});
  return out;
}

// One page of the orders newest first, ordering them only as far as the
// page reaches: the first pages of a long list cost one pass, not a sort.
json::object newest_page(std::vector<Place> kept, store::PageAt at) {
  const store::PageSpan span = store::page_span(kept.size(), at);
  std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(span.to), kept.end(), newer);
  json::array rows;
  rows.reserve(span.to - span.from);
  for (std::uint64_t i = span.from; i < span.to; ++i) rows.push_back(*kept[i].doc);
  return store::page_reply(kept.size(), span, std::move(rows));
}

// Names in the order they first appear in the list newest first, where
// within one order the one given first comes first.
class FirstSeen {
 public:
  void see(std::string_view name, const Place& p, int within) {
    auto [it, fresh] = at_.try_emplace(std::string(name), seen_.size());
    if (fresh) seen_.push_back({std::string(name), p, within});
    else if (Seen& s = seen_[it->second]; newer(p, s.place) || (p.index == s.place.index && within < s.within))
      s.place = p, s.within = within;
  }
  std::size_t index_of(std::string_view name) const { return at_.find(std::string(name))->second; }
  // The names, first seen first.
  std::vector<std::size_t> order() const {
    std::vector<std::size_t> ix(seen_.size());
    for (std::size_t i = 0; i < ix.size(); ++i) ix[i] = i;
    std::sort(ix.begin(), ix.end(), [&](std::size_t a, std::size_t b) {
      const Seen &x = seen_[a], &y = seen_[b];
      if (x.place.index != y.place.index) return newer(x.place, y.place);
      return x.within < y.within;
    });
    return ix;
  }
  const std::string& name(std::size_t i) const { return seen_[i].name; }

 private:
  struct Seen {
    std::string name;
    Place place;
    int within;
  };
  std::vector<Seen> seen_;
  std::unordered_map<std::string, std::size_t> at_;
};


// The seller's and completer's names as the register shows them: looked up
// again by their ids among the users (each id once), else as stored.
class RegisterNames {
 public:
  explicit RegisterNames(const store::AppState& app) {
    auto read = store::read_docs(app, "users");
    if (read) users_ = std::move(*read);
  }
  // The user's name of the id under `id_key`, when a user has that id.
  std::optional<std::string> looked_up(const json::value& order, const char* id_key) {
    const json::value* ref = json::find(order, id_key);
    auto id = ref ? store::record_id_text(*ref) : std::nullopt;
    if (!id) return std::nullopt;
    auto [at, fresh] = known_.try_emplace(*id);
    if (fresh) at->second = pos_user_name(users_, *id);
    return at->second;
  }
  // The name under `name_key` after the look-up by the id under `id_key`;
  // none when the order has neither.
  std::optional<std::string> name(const json::value& order, const char* id_key, const char* name_key) {
    if (auto found = looked_up(order, id_key)) return found;
    if (const json::value* stored = json::find(order, name_key)) {
      if (const auto* s = stored->if_string()) return std::string(*s);
      return std::string();  // present but not a text: shown as missing
    }
    return std::nullopt;
  }

 private:
  json::array users_;
  std::unordered_map<std::string, std::optional<std::string>> known_;
};

std::string shown_name(const std::optional<std::string>& name) {
  return name && !name->empty() ? *name : std::string("—");
}

}  // namespace

std::string order_key(const json::value& order) {
  std::string_view number = text_or_empty(order, "orderId");
  if (!number.empty()) return std::string(number);
  return store::doc_id(order).value_or("");
}

std::string order_status(const json::value& order) {
  std::string_view status = text_or_empty(order, "status");
  return status.empty() ? std::string("completed") : std::string(status);
}

bool order_matches(const json::value& order, const store::Search& search) {
  return search.empty() || search.finds({order_key(order), text_or_empty(order, "tableNumber")});
}

Result<json::object> orders_page(const store::AppState& app, const auth::SessionState& session,
                                 const OrderQuery& query) {
  auto orders = org_orders(app, session);
  if (!orders) return std::move(orders).take_error();
  std::vector<Place> places = places_of(*orders);
  FirstSeen statuses;
  for (const Place& p : places) {
    std::string_view status = text_or_empty(*p.doc, "status");
    statuses.see(status.empty() ? std::string_view("completed") : status, p, 0);
  }
  const store::Search search(query.search);
  const bool any_status = query.status.empty() || query.status == "All";
  const std::uint64_t all = places.size();
  if (!any_status || !search.empty())
    std::erase_if(places, [&](const Place& p) {
      return !((any_status || order_status(*p.doc) == query.status) && order_matches(*p.doc, search));
    });
  json::object out = newest_page(std::move(places), query.at);
  json::array met;
  for (std::size_t i : statuses.order()) met.emplace_back(statuses.name(i));
  out["all"] = all;
  out["statuses"] = std::move(met);
  return out;
}

Result<json::object> register_page(const store::AppState& app, const auth::SessionState& session,
                                   const OrderQuery& query) {
  auto orders = org_orders(app, session);
  if (!orders) return std::move(orders).take_error();
  std::vector<Place> places = places_of(*orders);
  RegisterNames names(app);
  // Who went in, over every order: each name as seller, then as completer,
  // with the completed orders each completed.
  FirstSeen people;
  std::vector<std::uint64_t> completed_by;
  for (const Place& p : places) {
    const auto seller = names.name(*p.doc, "createdBy", "createdByName");
    const auto completer = names.name(*p.doc, "completedBy", "completedByName");
    people.see(shown_name(seller), p, 0);
    people.see(shown_name(completer), p, 1);
    const json::value* status = json::find(*p.doc, "status");
    const bool completed = !status || status->is_null() || (status->is_string() && status->get_string() == "completed");
    if (!completed || !completer) continue;
    const std::size_t i = people.index_of(shown_name(completer));
    if (completed_by.size() <= i) completed_by.resize(i + 1, 0);
    completed_by[i] += 1;
  }
  const store::Search search(query.search);
  if (!search.empty())
    std::erase_if(places, [&](const Place& p) {
      auto seller = names.name(*p.doc, "createdBy", "createdByName");
      auto completer = names.name(*p.doc, "completedBy", "completedByName");
      return !search.finds({order_key(*p.doc), seller ? std::string_view(*seller) : std::string_view(),
                            completer ? std::string_view(*completer) : std::string_view()});
    });
  json::object out = newest_page(std::move(places), query.at);
  // The page's rows carry the names looked up again.
  for (json::value& row : out["rows"].get_array()) {
    if (!row.is_object()) continue;
    for (auto [id_key, name_key] : {std::pair{"createdBy", "createdByName"}, std::pair{"completedBy", "completedByName"}})
      if (auto name = names.looked_up(row, id_key)) row.get_object()[name_key] = *name;
  }
  json::array who;
  for (std::size_t i : people.order())
    who.push_back(json::object{{"name", people.name(i)}, {"completed", i < completed_by.size() ? completed_by[i] : 0}});
  out["people"] = std::move(who);
  return out;
}

}  // namespace vk::pos
