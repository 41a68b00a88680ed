#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "json/json.hpp"
#include "json/kept_collection.hpp"

namespace vk::json {
namespace {

TEST(Parse, OneValueWithJsonWhiteSpaceAround) {
  EXPECT_EQ(to_text(*parse(" \t\r\n[1]\n ")), "[1]");
  EXPECT_EQ(to_text(*parse("12")), "12");
  EXPECT_TRUE(parse("3.0")->is_double());
  EXPECT_TRUE(parse("1e0")->is_double());
  EXPECT_TRUE(parse("1")->is_int64());
  EXPECT_TRUE(parse("18446744073709551615")->is_uint64());
}

TEST(Parse, FaultsCarryTheirLineAndColumn) {
  const std::pair<const char*, const char*> cases[] = {
      {"[1] x", " at line 1 column 5"},
      {"[1,\n  x]", " at line 2 column 3"},
      {"[1,", " at line 1 column 3"},
      {"", " at line 1 column 0"},
      {"[1,]", " at line 1 column 4"},
      {"{\"a\":1 // c\n}", " at line 1 column 8"},
      {"\xEF\xBB\xBF[]", " at line 1 column 1"},
      {"[\"\xff\"]", " at line 1 column 3"},
      {"[1]\u00a0", " at line 1 column 4"},
  };
  for (auto [text, where] : cases) {
    auto r = parse(text);
    ASSERT_FALSE(r) << text;
    const std::string& e = r.error();
    EXPECT_TRUE(e.size() > std::string(where).size() && e.compare(e.size() - std::strlen(where), std::string::npos, where) == 0)
        << text << " -> " << e;
  }
}

TEST(Parse, NumbersTooLargeForADoubleAreRefused) {
  // Never kept as infinity, which would be written back as null.
  for (const char* text : {"1e400", "[1,-1e400]", "{\"a\":{\"b\":[2E+999]}}"}) {
    auto r = parse(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().rfind("number out of range at line 1 column ", 0), 0u) << r.error();
  }
  EXPECT_FALSE(parse_strict_keys("[1e400]"));
  EXPECT_FALSE(parse_collection("[{\"n\":1e309}]"));
  // Underflow reads as zero, the largest double reads as itself.
  EXPECT_EQ(to_text(*parse("[1e-400,1.7976931348623157e308]")), "[0.0,1.7976931348623157e308]");
  EXPECT_EQ(to_text(*parse("[\"1e400\"]")), "[\"1e400\"]");
}

TEST(Parse, DeepNestingWithinTheLimit) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse(nested(100)));
  EXPECT_TRUE(parse(nested(kMaxDepth)));
  EXPECT_FALSE(parse(nested(kMaxDepth + 1)));
  // A collection holds any value a caller could send.
  EXPECT_TRUE(parse_collection(nested(kMaxDepth + 1)));
}

TEST(Parse, DuplicateKeys) {
  // The ordinary parse keeps the last of the duplicates.
  EXPECT_EQ(to_text(*parse(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
  EXPECT_TRUE(parse_strict_keys(R"([{"a":1},{"a":2,"b":{"a":3}}])"));
  auto top = parse_strict_keys(R"({"a":1,"a":2})");
  ASSERT_FALSE(top);
  EXPECT_EQ(top.error(), "duplicate field `a` at line 1 column 10");
  auto deep = parse_strict_keys("[{\"id\":\"x\",\n \"m\":{\"k\":1,\"k\":2}}]");
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error(), "duplicate field `k` at line 2 column 15");
  // Escaped keys compare by their text.
  EXPECT_FALSE(parse_strict_keys(R"({"a":1,"\u0061":2})"));
  // Other faults are reported as by parse.
  EXPECT_EQ(parse_strict_keys("[1,").error(), parse("[1,").error());
}

TEST(Find, MembersByName) {
  value v = parse(R"({"s":"x","n":1})").value();
  EXPECT_EQ(*find(v, "n"), 1);
  EXPECT_FALSE(find(v, "missing"));
  EXPECT_EQ(*find_string(v, "s"), "x");
  EXPECT_FALSE(find_string(v, "n"));
  EXPECT_FALSE(find(value(array{}), "s"));
}

// The store's cache keeps collections in one arena held by the top-level
// array alone; whatever holds the array, or a copy of it, keeps the values.
TEST(KeptCollection, ReadsAsTheCollectionParseAndOutlivesWhatItCameFrom) {
  const std::string text = R"([{"_id":"a","n":1,"tags":["x","y"],"o":{"k":null}},{"_id":"b","s":"\u00e9t\u00e9"}])";
  std::optional<array> kept(*parse_collection_kept(text));
  EXPECT_EQ(to_text(*kept), to_text(*parse_collection(text)));
  EXPECT_EQ(to_text(kept_copy(*kept)), to_text(*kept));

  array copied = *kept;                                    // a plain copy of the whole
  array moved(std::move(*parse_collection_kept(text)));    // moved out of what returned it
  object part(kept->at(0).get_object(), boost::json::storage_ptr());  // a part with storage of its own
  kept.reset();
  EXPECT_EQ(to_text(copied), to_text(moved));
  EXPECT_EQ(to_text(value(part)), R"({"_id":"a","n":1,"o":{"k":null},"tags":["x","y"]})");

  // Refused as the collection parse refuses.
  EXPECT_FALSE(parse_collection_kept("[{\"n\":1e309}]"));
  EXPECT_FALSE(parse_collection_kept("[1,"));
  EXPECT_TRUE(parse_collection_kept(std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']')));
  EXPECT_TRUE(parse_collection_kept("{}")->empty());
}

TEST(KeptCollection, LettingGoWholeEmptiesAndSparesOtherHolders) {
  array kept(*parse_collection_kept(R"([{"a":[1,2,{"b":"c"}]},"d"])"));
  array other = kept;  // the same arena
  let_go_whole(kept);
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(to_text(other), R"([{"a":[1,2,{"b":"c"}]},"d"])");
  let_go_whole(other);
  EXPECT_TRUE(other.empty());
  // Documents of any other form are let go as usual: of other storage, a
  // copy that holds the arena counted in every value, a document added.
  array plain{object{{"a", "b"}}, 2};
  let_go_whole(plain);
  EXPECT_TRUE(plain.empty());
  array counted(parse_collection(R"([{"a":1}])")->get_array());
  let_go_whole(counted);
  array added(*parse_collection_kept(R"([{"a":1}])"));
  added.push_back(object{{"b", 2}});
  let_go_whole(added);
  EXPECT_TRUE(counted.empty() && added.empty());
}

// A collection given a piece at a time reads as the whole text does, wherever
// the pieces break (inside names, strings, numbers and escapes), and is
// refused where the whole text is.
TEST(KeptCollection, ReadInPiecesAsTheWholeText) {
  auto in_pieces = [](std::string_view text, std::size_t size) {
    CollectionParser parser;
    bool ok = true;
    for (std::size_t at = 0; at < text.size() && ok; at += size) ok = parser.write(text.substr(at, size));
    return ok ? parser.finish() : std::nullopt;
  };
  const std::string text =
      R"([{"_id":"65f0c1a2b3c4d5e6f7a8b9c0","name":"caf\u00e9 \"au lait\"","qty":12,"price":2.5,)"
      R"("big":18446744073709551615,"neg":-7,"at":"2026-12-17T11:39:27.000Z","on":true,"off":null,)"
      R"("a_member_name_long_enough_to_come_in_several_pieces":[1,2.0,{"x":"y"}]},{"_id":"b","qty":1}]  )"
      "\n";
  const std::string whole = to_text(*parse_collection_kept(text));
  for (std::size_t size = 1; size <= text.size(); ++size) {
    auto docs = in_pieces(text, size);
    ASSERT_TRUE(docs) << size;
    EXPECT_EQ(to_text(*docs), whole) << size;
  }
  for (const char* refused : {"[1,", "[1] x", "[{\"n\":1e309}]", "[\"\xff\"]", "", "[1]]", "[{\"a\" 1}]"})
    for (std::size_t size : {std::size_t(1), std::size_t(3), std::size_t(1000)}) {
      EXPECT_FALSE(parse_collection_kept(refused)) << refused;
      EXPECT_FALSE(in_pieces(refused, size)) << refused << " in pieces of " << size;
    }
  auto object_text = in_pieces(R"({"a":1})", 2);  // not an array: no documents, as the whole read gives
  ASSERT_TRUE(object_text);
  EXPECT_TRUE(object_text->empty());
}

// Every object of a collection points at one copy of each member name, in a
// parse and in a copy; documents changed in place many times keep their
// values and leave the others' names alone. What a replaced value gave back
// is taken again by the next of its size, so a collection changed in place
// does not outgrow its arena; values of ever new sizes leave pieces no one
// takes, and the arena is known to have outgrown them once those are more
// than half of what it holds.
TEST(KeptCollection, MemberNamesAreSharedAndChangesInPlaceKeepTheirValues) {
  std::string text = "[";
  for (int i = 0; i < 200; ++i)
    text += (i ? "," : "") + std::string(R"({"_id":"d)") + std::to_string(i) + R"(","quantity":1,"name":"n"})";
  text += "]";
  auto parsed = parse_collection_kept(text);
  array docs(std::move(*parsed));
  auto name_at = [](const array& a, std::size_t i) { return a[i].get_object().begin()[1].key().data(); };
  EXPECT_EQ(name_at(docs, 0), name_at(docs, 199));
  array copy = kept_copy(docs);
  EXPECT_EQ(name_at(copy, 0), name_at(copy, 199));
  EXPECT_NE(name_at(copy, 0), name_at(docs, 0));
  EXPECT_EQ(to_text(copy), to_text(docs));
  EXPECT_FALSE(kept_outgrown(docs));

  const std::string padding(4000, 'p');
  auto change = [&](int round, std::size_t note_size) {
    object& d = docs[7].get_object();
    d.erase("name");
    d["quantity"] = round;
    d["note"] = padding.substr(0, note_size);
    for (int m = 0; m < 20; ++m) d["m" + std::to_string(m)] = m;  // grown past a small object's size
    docs[8] = object{{"_id", "d8"}, {"quantity", round}, {"name", "n"}};
    docs[9] = object{{"_id", "d9"}, {"quantity", round}, {"name", "n"}, {"note", padding.substr(0, note_size)}};
  };
  for (int round = 0; round < 2000; ++round) change(round, 4000);  // sizes that come again
  EXPECT_EQ(docs[7].at("quantity"), 1999);
  EXPECT_EQ(docs[7].at("note").as_string(), padding);
  EXPECT_FALSE(docs[7].get_object().contains("name"));
  EXPECT_EQ(to_text(docs[8]), R"({"_id":"d8","name":"n","quantity":1999})");
  for (std::size_t i : {std::size_t(0), std::size_t(10), std::size_t(199)})
    EXPECT_EQ(to_text(docs[i]), to_text(copy[i]));
  EXPECT_FALSE(kept_outgrown(docs));

  for (int round = 0; round < 600; ++round) change(round, 1000 + 5 * round);  // each size once
  EXPECT_EQ(docs[9].at("note").as_string(), padding.substr(0, 1000 + 5 * 599));
  EXPECT_TRUE(kept_outgrown(docs));
  array remade = kept_copy(docs);
  EXPECT_FALSE(kept_outgrown(remade));
  EXPECT_EQ(to_text(remade), to_text(docs));
}

// A large collection's table of documents has room for half as many again,
// read whole, in pieces or copied: documents added within it leave the table
// where it is, and past it the table grows with every document kept. A
// document holding a large array of its own reads, copies and is replaced
// as any other.
TEST(KeptCollection, ALargeCollectionHasRoomToGrowAndKeepsItsDocuments) {
  constexpr std::size_t kDocs = 70'000;  // a table past a megabyte
  std::string text = "[";
  for (std::size_t i = 0; i < kDocs; ++i) text += (i ? "," : "") + std::string(R"({"i":)") + std::to_string(i) + "}";
  std::string inner = R"({"big":[)";
  for (std::size_t i = 0; i < kDocs; ++i) inner += (i ? "," : "") + std::to_string(i);
  text += "," + inner + "]}]";
  const std::string whole = to_text(*parse_collection(text));

  CollectionParser parser;
  for (std::size_t at = 0; at < text.size(); at += 4096) ASSERT_TRUE(parser.write(std::string_view(text).substr(at, 4096)));
  std::optional<array> pieces = parser.finish();
  ASSERT_TRUE(pieces);
  EXPECT_FALSE(parser.finish());  // read once
  auto parsed = parse_collection_kept(text);
  array docs(std::move(*parsed));
  array copy = kept_copy(docs);
  for (const array* a : {&docs, &*pieces, &copy}) {
    EXPECT_EQ(a->size(), kDocs + 1);
    EXPECT_GE(a->capacity(), a->size() + a->size() / 2) << (a == &docs ? "whole" : a == &copy ? "copy" : "pieces");
    EXPECT_EQ(to_text(*a), whole);
  }

  const value* table = docs.data();
  const std::size_t room = docs.capacity();
  while (docs.size() < room) docs.push_back(object{{"i", docs.size()}});
  EXPECT_EQ(docs.data(), table);
  for (int i = 0; i < 3; ++i) docs.push_back(object{{"i", docs.size()}});
  EXPECT_GT(docs.capacity(), room);
  docs[kDocs] = copy[0];  // the document with the large array replaced
  copy[1] = docs[kDocs - 1];
  for (std::size_t i : {std::size_t(0), kDocs - 1, kDocs + 1, room, docs.size() - 1})
    EXPECT_EQ(docs[i].at("i").to_number<std::size_t>(), i == kDocs ? 0 : i) << i;
  EXPECT_EQ(to_text(copy[kDocs]), to_text(pieces->back()));
  EXPECT_EQ(copy[1].at("i").to_number<std::size_t>(), kDocs - 1);
  let_go_whole(docs);
  let_go_whole(copy);
  EXPECT_TRUE(docs.empty() && copy.empty());
}

}  // namespace
}  // namespace vk::json
