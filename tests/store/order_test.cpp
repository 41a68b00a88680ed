/*
 * Checks that sorting documents by a member's value gives one exact order, whether done on a json
 * array by sort_docs and sort_docs_by_code or on an OrgDocs view. Most tests write the order out
 * as a string of "i" members, so a document's "i" is its input position and shows whether ties
 * kept their order. Values unfit for the key kind still take part, counting as an empty text or as
 * zero. The last test uses a full sort as the reference for the shortcuts that produce only part
 * of the list.
 */
#include <gtest/gtest.h>

#include "store/order.hpp"
#include "store/org_docs.hpp"

namespace vk::store {
namespace {

// Returned by value, so the array outlives the temporary parse result it is read from.
json::array arr(const char* text) { return json::parse(text)->get_array(); }

// The "i" member of each value, in order, as text.
std::string ids(const json::array& docs) {
  std::string out;
  for (const auto& d : docs) {
    const json::value* i = json::find(d, "i");
    // A value with no "i", such as the bare text "loose" in ByCode, still leaves a mark, so a lost
    // or moved element shows in the comparison.
    out += i ? json::to_text(*i) : "-";
    out += ' ';
  }
  return out;
}

TEST(Ordering, ByCode) {
  auto docs = arr(R"([{"i":1,"code":"200"},{"i":2,"code":"1000"},{"i":3,"code":"30"},{"i":4},{"i":5,"code":840},
                      {"i":6,"code":null},{"i":7,"code":"usd"},{"i":8,"code":"USD"},{"i":9,"code":" 1000"},
                      {"i":10,"code":"1000 "},{"i":11,"code":"10000"},{"i":12,"code":"1000"},{"i":13,"code":"é"},
                      {"i":14,"code":"z"},"loose"])");
  // Codes compare as texts, so "1000" comes before "200" and "30". Documents 4, 5, 6 and the loose
  // text have no text code: they tie as empty and lead in input order. A blank sorts below the
  // digits, which puts " 1000" first among the texts and "1000 " between "1000" and "10000".
  // Capitals precede small letters, and "é" follows "z".
  sort_docs_by_code(docs);
  EXPECT_EQ(ids(docs), "4 5 6 - 9 2 12 10 11 1 3 8 7 14 13 ");
}

TEST(Ordering, StableForEveryLength) {
  for (int n : {0, 1, 5, 50, 500}) {
    json::array docs;
    for (int i = 0; i < n; ++i) docs.push_back(json::object{{"i", i}, {"code", i % 2 ? "1000" : "0"}});
    sort_docs_by_code(docs);
    int last0 = -1, last1 = -1;
    for (int k = 0; k < n; ++k) {
      // The sorted position k yields the original index i. Each code has its own last seen index,
      // which must keep rising for the sort to be stable.
      int i = static_cast<int>(docs[k].at("i").as_int64());
      int& last = i % 2 ? last1 : last0;
      EXPECT_LT(last, i);
      last = i;
      // Even indexes carry "0", which sorts before "1000", and there is one more of them when n is
      // odd: n = 5 gives 0, 2, 4, so the first 2 + 1 places must be even.
      if (k < n / 2 + n % 2) {
        EXPECT_EQ(i % 2, 0);
      }
    }
  }
}

TEST(Ordering, Kinds) {
  const char* times = R"([{"i":1,"t":"2024-03-05T08:00:00.000Z"},{"i":2,"t":"2024-03-05 09:00:00"},
                          {"i":3,"t":"2024-03-05"},{"i":4},{"i":5,"t":"1969-12-31T23:59:59Z"}])";
  auto by_time = arr(times);
  sort_docs(by_time, "t", KeyKind::Time, Direction::Ascending);
  // The 1969 moment lies before the epoch and so is negative. Document 3, a date with no time of
  // day, ties with the missing value of document 4 and stays ahead of it by input order; read as
  // midnight in 2024 it would come after 4.
  EXPECT_EQ(ids(by_time), "5 3 4 1 2 ");
  auto by_text = arr(times);
  sort_docs(by_text, "t", KeyKind::Text, Direction::Ascending);
  // As text, a missing value is empty and comes first, a prefix precedes its extensions, and the
  // blank in document 2 sorts below the "T" in document 1.
  EXPECT_EQ(ids(by_text), "4 5 3 2 1 ");
  sort_docs(by_text, "t", KeyKind::Text, Direction::Descending);
  EXPECT_EQ(ids(by_text), "1 2 3 5 4 ");

  const char* numbers = R"([{"i":1,"n":3.0},{"i":2,"n":"3"},{"i":3,"n":2},{"i":4,"n":"12.5"},{"i":5,"n":"abc"},
                            {"i":6,"n":-1},{"i":7,"n":18446744073709551615},{"i":8,"n":"-1e1"},{"i":9,"n":"inf"}])";
  auto by_integer = arr(numbers);
  sort_docs(by_integer, "n", KeyKind::Integer, Direction::Ascending);
  // Only whole numbers that fit a signed 64-bit integer keep their value here. The 3.0, the texts
  // and 18446744073709551615 all count as 0, so they stand in input order between -1 and 2.
  EXPECT_EQ(ids(by_integer), "6 1 2 4 5 7 8 9 3 ");
  auto by_number = arr(numbers);
  sort_docs(by_number, "n", KeyKind::Number, Direction::Descending);
  // This kind also reads fractions and numeric texts: "12.5" is 12.5, 3.0 ties with "3", and
  // "-1e1" is -10, below -1. "abc" and "inf" count as 0.
  EXPECT_EQ(ids(by_number), "7 4 1 2 3 5 9 6 8 ");

  // Integers held unsigned (as a document built in memory holds them) order by their value.
  json::array built;
  built.push_back(json::object{{"i", 1}, {"n", std::uint64_t(5)}});
  built.push_back(json::object{{"i", 2}, {"n", std::int64_t(3)}});
  built.push_back(json::object{{"i", 3}, {"n", std::uint64_t(18446744073709551615ull)}});
  sort_docs(built, "n", KeyKind::Integer, Direction::Ascending);
  // The unsigned 5 keeps its value, while the largest unsigned number does not fit and counts as
  // 0, giving 0, 3, 5.
  EXPECT_EQ(ids(built), "3 2 1 ");
}

TEST(Ordering, SecondKeyDecidesTies) {
  auto docs = arr(R"([{"i":1,"a":"x","b":1},{"i":2,"a":"y","b":5},{"i":3,"a":"x","b":3},{"i":4,"a":"x","b":3}])");
  sort_docs(docs, Ordering{{"a", KeyKind::Text, Direction::Ascending}, SortKey{"b", KeyKind::Integer, Direction::Descending}});
  // Among the three "x" documents the larger b leads, and 3 and 4, equal in both keys, keep their
  // input order.
  EXPECT_EQ(ids(docs), "3 4 1 2 ");
}

}  // namespace
}  // namespace vk::store

namespace vk::store {
namespace {

// A key read again in every comparison is read hundreds of thousands of
// times over a long list: sort_by_key reads each document's key once, and
// keeps equal keys in their order.
TEST(Ordering, ByAKeyReadOncePerDocument) {
  json::array docs;
  // The key is 7 * (i % 4), so only 0, 7, 14 and 21 occur, each 125 times, and nearly every
  // neighbour is a tie.
  for (int i = 0; i < 500; ++i) docs.push_back(json::object{{"i", i}, {"k", (i * 7) % 28}});
  OrgDocs view(docs);
  int reads = 0;
  view.sort_by_key(
      [&](const json::value& d) {
        ++reads;
        return json::find(d, "k")->as_int64();
      },
      [](std::int64_t a, std::int64_t b) { return a > b; });
  EXPECT_EQ(reads, 500);
  // 1000 is above every key, so the first document passes the check below.
  std::int64_t last_k = 1000, last_i = -1;
  for (const json::value& d : view) {
    const auto k = json::find(d, "k")->as_int64();
    const auto i = json::find(d, "i")->as_int64();
    EXPECT_TRUE(k < last_k || (k == last_k && i > last_i)) << k << " " << i;
    last_k = k;
    last_i = i;
  }
}

}  // namespace
}  // namespace vk::store

namespace vk::store {
namespace {

std::string members_i(const std::vector<const json::value*>& places) {
  std::string out;
  for (const json::value* d : places) out += json::to_text(d->at("i")) + " ";
  return out;
}

// A list cut to its first few, or to one page, selects those documents
// without ordering the rest: they are exactly the stable sort's, ties and
// missing keys included, wherever the cut falls.
TEST(Ordering, FirstFewAndOnePageAreTheStableSortsOwn) {
  json::array docs;
  for (int i = 0; i < 300; ++i) {
    json::object d{{"i", i}};
    if (i % 11) d["t"] = "2024-01-0" + std::to_string(i % 7);  // many ties, some missing
    if (i % 5 == 0) d["n"] = (i * 37) % 13;
    docs.push_back(std::move(d));
  }
  const Ordering orderings[] = {
      {SortKey{"t", KeyKind::Text, Direction::Descending}, std::nullopt},
      {SortKey{"t", KeyKind::Text, Direction::Ascending}, SortKey{"n", KeyKind::Number, Direction::Descending}},
  };
  for (const auto& ordering : orderings) {
    OrgDocs all(docs);
    all.sort(ordering);
    const auto whole = std::vector<const json::value*>(all.places().begin(), all.places().end());
    // The cuts cover a single document, a page in the middle, an end beyond the 300 documents and
    // an empty page at the very end.
    for (auto [from, to] : {std::pair<std::size_t, std::size_t>{0, 50}, {0, 1}, {25, 50}, {275, 300}, {290, 400},
                            {0, 300}, {300, 300}}) {
      OrgDocs view(docs);
      view.sort(ordering);
      // Both ends are clamped before the iterators move, since 290 to 400 would otherwise run past
      // the end of whole.
      const std::vector<const json::value*> want(whole.begin() + std::min<std::size_t>(from, 300),
                                                 whole.begin() + std::min<std::size_t>(to, 300));
      EXPECT_EQ(members_i(view.places_between(from, to)), members_i(want)) << from << "-" << to;
      if (from == 0) {
        // Filtering after the sort was asked for, and after a page was already read, must give the
        // same as filtering first and sorting then.
        view.keep_if([](const json::value& d) { return d.at("i").as_int64() % 3 != 0; });
        OrgDocs kept(docs);
        kept.keep_if([](const json::value& d) { return d.at("i").as_int64() % 3 != 0; }).sort(ordering);
        std::vector<const json::value*> first(kept.places().begin(), kept.places().end());
        // The filter leaves 200 documents. Without the minimum, a cut at 300 would pad the list
        // with null pointers, which members_i would dereference.
        first.resize(std::min(first.size(), to));
        view.keep_first(to);
        EXPECT_EQ(members_i({view.places().begin(), view.places().end()}), members_i(first)) << to;
      }
    }
  }
}

}  // namespace
}  // namespace vk::store
