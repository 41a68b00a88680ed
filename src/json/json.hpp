// The system's JSON text. Documents are Boost.JSON values; this writer gives
// the exact text every file and reply uses:
//  - generic objects (documents) with their keys in ascending byte order,
//  - typed records (`record`, or begin_object/key/end_object) in declared order,
//  - integers without a point, floats in the shortest form that reads back,
//    whole floats as `1.0`, non-finite floats as null,
//  - compact, or pretty with a two-space indent.
#pragma once

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vk::json {

using boost::json::array;
using boost::json::object;
using boost::json::value;

class Writer {
 public:
  explicit Writer(bool pretty = false);

  Writer& null();
  Writer& boolean(bool b);
  Writer& integer(std::int64_t i);
  Writer& uinteger(std::uint64_t u);
  Writer& number(double d);
  Writer& string(std::string_view s);
  // A generic value: every object inside has its keys in ascending byte order.
  Writer& value(const json::value& v);
  Writer& value(const array& a);
  Writer& value(const object& o);
  // A typed record held as an object: its own keys in insertion order, the
  // values inside written generically.
  Writer& record(const object& o);
  // Text that is already one JSON value.
  Writer& raw(std::string_view json_text);

  Writer& begin_object();
  Writer& key(std::string_view k);
  Writer& end_object();
  Writer& begin_array();
  Writer& end_array();

  // Shorthand for key(k) followed by a value.
  Writer& member(std::string_view k, const json::value& v) { return key(k).value(v); }

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void newline();

  std::string out_;
  bool pretty_;
  // One entry per open container: count of members or elements written.
  std::vector<std::size_t> counts_;
  bool after_key_ = false;
};

// Compact text of a generic value.
std::string to_text(const value& v);
// The same for a held array or object, without copying it into a value.
std::string to_text(const array& a);
std::string to_text(const object& o);
// The compact text of the values `places` point at, as one array in that
// order: the bytes to_text gives an array holding those values.
std::string to_text(std::span<const value* const> places);
// The compact text of an array handed to `sink` in pieces of some tens of
// kilobytes, in order; the whole text is never held at once.
using TextSink = std::function<void(std::string_view)>;
void write_text(const array& a, const TextSink& sink);
// Pretty text (two-space indent) of a generic value.
std::string to_pretty(const value& v);
// Compact text of a record: top-level keys in insertion order.
std::string record_text(const object& o);
// Pretty text of a record: top-level keys in insertion order.
std::string record_pretty(const object& o);
// The text of a JSON number held as a double.
std::string number_text(double d);
// Quoted and escaped JSON string.
std::string quote(std::string_view s);

// Nesting allowed by `parse`. Collection files are read with one level more
// (`parse_collection`), so that any value accepted from a caller still fits
// inside the array of a collection.
inline constexpr std::size_t kMaxDepth = 1024;

struct ParseOptions {
  std::size_t max_depth = kMaxDepth;
  // Refuse an object that names a key twice: "duplicate field `{key}` at ...".
  // Otherwise the last of the duplicates wins.
  bool refuse_duplicate_keys = false;
};

// Parses one JSON value; only blanks, tabs, line feeds and carriage returns
// may follow it. Errors read "{description} at line {l} column {c}".
Result<value> parse(std::string_view text);
Result<value> parse(std::string_view text, const ParseOptions& options);
// parse, refusing duplicate keys in every object.
Result<value> parse_strict_keys(std::string_view text);
// parse with room for one level more: the text of a whole collection.
Result<value> parse_collection(std::string_view text);

// A collection in the form the store keeps it for readers that only look:
// every value in one arena that the top-level array alone holds counted; the
// values inside hold it uncounted, so building the tree costs no more than
// with a plain arena (a counted arena is counted up for every value made).
// Moving or copying the array keeps the arena; a copy of a part must name
// its own storage (json::value(part, boost::json::storage_ptr())), since a
// plain copy would point into the arena without holding it.
Result<array> parse_collection_kept(std::string_view text);
// A copy of the documents in that form.
array kept_copy(const array& docs);
// Lets go of documents in that form without visiting each value: the arena,
// and all in it, goes with its last holder. A document added since, or one
// of a copy with counted storage, is freed as usual; documents of other
// storage too.
void let_go_whole(array& docs) noexcept;

// Members of an object by name, absent members giving nullptr. The object
// overloads keep a call on an object from binding to a temporary value.
const value* find(const value& v, std::string_view key);
const value* find(const object& o, std::string_view key);
// The text of a string member, or nullptr.
const boost::json::string* find_string(const value& v, std::string_view key);
const boost::json::string* find_string(const object& o, std::string_view key);

}  // namespace vk::json
