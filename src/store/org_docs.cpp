/*
 * Keeps a list of pointers into a shared array and puts off sorting it until the order matters.
 * sort only notes an ordering; settled carries it out, while keep_first and places_between select
 * just the part they need. Even const readers may reorder docs_ through settled.
 */
#include "store/org_docs.hpp"

#include <algorithm>

#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::store {

// held_ stays empty here, so the pointers are good only while the caller's array lives and does
// not reallocate.
OrgDocs::OrgDocs(const json::array& docs) {
  docs_.reserve(docs.size());
  for (const auto& d : docs) docs_.push_back(&d);
}

OrgDocs& OrgDocs::sort(const Ordering& ordering) {
  // An ordering after another keeps the first's order among its ties.
  settled();
  ordering_ = ordering;
  return *this;
}

const OrgDocs::Places& OrgDocs::settled() const {
  if (ordering_) {
    sort_places(docs_, *ordering_);
    ordering_.reset();
  }
  return docs_;
}

std::vector<const json::value*> OrgDocs::places_between(std::size_t from, std::size_t to) const {
  to = std::min(to, docs_.size());
  // A range past the end comes out empty: of 10 documents, [20, 30) becomes [10, 10).
  from = std::min(from, to);
  // The ordering stays noted, so a later call can select another page.
  if (ordering_) return places_in_order(docs_, *ordering_, from, to);
  return {docs_.begin() + static_cast<std::ptrdiff_t>(from), docs_.begin() + static_cast<std::ptrdiff_t>(to)};
}

OrgDocs& OrgDocs::sort(const std::string& member, KeyKind kind, Direction direction) {
  return sort(Ordering{SortKey{member, kind, direction}, std::nullopt});
}

OrgDocs& OrgDocs::keep_first(std::size_t limit) {
  if (docs_.size() <= limit) return *this;
  if (ordering_) {
    docs_ = places_in_order(docs_, *ordering_, 0, limit);
    ordering_.reset();
  } else {
    docs_.resize(limit);
  }
  return *this;
}

OrgDocs OrgDocs::of(std::shared_ptr<const json::array> held, Places places) {
  OrgDocs view;
  view.held_ = std::move(held);
  view.docs_ = std::move(places);
  return view;
}

std::string OrgDocs::text() const { return json::to_text(places()); }

json::array OrgDocs::copy() const {
  // Copied out of the cache's arena into one of their own.
  json::array out(boost::json::make_shared_resource<boost::json::monotonic_resource>());
  out.reserve(docs_.size());
  for (const json::value* d : settled()) out.push_back(*d);
  return out;
}

Result<OrgDocs> view_org_docs(const AppState& app, std::string_view collection, std::string_view org_id) {
  auto docs = read_docs_shared(app, collection);
  if (!docs) return err(docs.error());
  OrgDocs view;
  for (const auto& d : **docs)
    if (doc_in_org(d, org_id)) view.docs_.push_back(&d);
  // Moving the shared pointer leaves the array where it is, so the places collected above still
  // hold.
  view.held_ = std::move(*docs);
  return view;
}

}  // namespace vk::store
