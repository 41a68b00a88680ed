#include "json/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include <boost/json/basic_parser_impl.hpp>

#include "json/collection_arena.hpp"
#include "json/kept_collection.hpp"

namespace vk::json {

namespace {

// Bytes that a JSON string cannot hold as they are: the quote, the
// backslash and the control characters.
struct EscapeTable {
  bool needs[256];
  constexpr EscapeTable() : needs() {
    for (int c = 0; c < 0x20; ++c) needs[c] = true;
    needs[static_cast<unsigned char>('"')] = true;
    needs[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr EscapeTable kEscape;

// Whether any of eight bytes is a control character, a quote or a backslash.
bool word_needs_escape(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
  auto has_zero = [&](std::uint64_t v) { return (v - ones) & ~v & high; };
  const std::uint64_t below_space = (x - ones * 0x20) & ~x & high;
  return below_space | has_zero(x ^ (ones * '"')) | has_zero(x ^ (ones * '\\'));
}

// The quoted, escaped string appended to `out` (defined with the compact
// writer below).
void append_escaped(std::string& out, std::string_view s);

}  // namespace

std::string quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  append_escaped(out, s);
  return out;
}

namespace {

// Writes the shortest round-trip digits of a finite double at `o` (at most
// 32 bytes), laid out as the system always wrote them: plain decimals for
// magnitudes from 1e-5 up to 1e16, otherwise "d.ddde±x" without a plus sign;
// whole values end in ".0". The end of what was written.
char* write_number(char* o, double d) {
  char sci[32];
  auto res = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
  const char* p = sci;
  const char* end = res.ptr;
  if (*p == '-') {
    *o++ = '-';
    ++p;
  }
  // Mantissa digits without the point, then the decimal exponent.
  char digits[24];
  int length = 0;
  const char* e = p;
  for (; e < end && *e != 'e'; ++e)
    if (*e != '.') digits[length++] = *e;
  int exp10 = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exp10);
  auto copy = [&o](const char* from, int n) {
    std::memcpy(o, from, static_cast<std::size_t>(n));
    o += n;
  };
  auto zeros = [&o](int n) {
    std::memset(o, '0', static_cast<std::size_t>(n));
    o += n;
  };
  if (length == 1 && digits[0] == '0') {
    copy("0.0", 3);
    return o;
  }
  // value = 0.digits * 10^kk
  const int kk = exp10 + 1;
  const int k = kk - length;
  if (k >= 0 && kk <= 16) {
    copy(digits, length);
    zeros(k);
    copy(".0", 2);
  } else if (kk > 0 && kk <= 16) {
    copy(digits, kk);
    *o++ = '.';
    copy(digits + kk, length - kk);
  } else if (kk > -5 && kk <= 0) {
    copy("0.", 2);
    zeros(-kk);
    copy(digits, length);
  } else {
    *o++ = digits[0];
    if (length > 1) {
      *o++ = '.';
      copy(digits + 1, length - 1);
    }
    *o++ = 'e';
    o = std::to_chars(o, o + 8, kk - 1).ptr;
  }
  return o;
}

void append_number(std::string& out, double d) {
  char text[40];
  out.append(text, write_number(text, d));
}

template <class Int>
void append_integer(std::string& out, Int i) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, i);
  out.append(buf, r.ptr);
}

}  // namespace

std::string number_text(double d) {
  if (!std::isfinite(d)) return "null";
  std::string out;
  append_number(out, d);
  return out;
}

namespace {

// Byte order of two keys (bytes unsigned, a prefix first); short keys are
// compared inline.
bool key_less(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Byte order of two members' keys.
using boost::json::key_value_pair;
using Member = const key_value_pair*;
inline bool member_less(Member a, Member b) { return key_less(a->key(), b->key()); }

// Sorts the members of an object by key. Keys are unique, so any sort gives
// the one byte order; small objects are sorted on the stack.
class SortedMembers {
 public:
  explicit SortedMembers(const object& o) {
    if (o.size() > kSmall) {
      large_.resize(o.size());
      first_ = large_.data();
    }
    std::size_t n = 0;
    for (const auto& kv : o) first_[n++] = &kv;
    last_ = first_ + n;
    if (n <= kSmall) {
      for (Member* i = first_ + 1; i < last_; ++i)
        for (Member* j = i; j > first_ && member_less(*j, *(j - 1)); --j) std::swap(*j, *(j - 1));
    } else {
      std::sort(first_, last_, member_less);
    }
  }
  const Member* begin() const { return first_; }
  const Member* end() const { return last_; }

 private:
  static constexpr std::size_t kSmall = 24;
  Member small_[kSmall];
  std::vector<Member> large_;
  Member* first_ = small_;
  Member* last_ = small_;
};

// The compact text of generic values, written straight into the string: it
// is grown ahead of what is written and cut to its length when done. Given a
// sink, the string is a buffer of one piece that is handed on whenever it is
// full, so that the whole text is never held at once.
class Compact {
 public:
  explicit Compact(std::string& out) : out_(out), used_(out.size()) {}
  Compact(std::string& buffer, const TextSink& sink) : out_(buffer), used_(0), sink_(&sink) {
    out_.resize(kPieceBytes);
  }
  ~Compact() {
    if (!sink_) out_.resize(used_);
  }
  Compact(const Compact&) = delete;
  Compact& operator=(const Compact&) = delete;

  // Hands on what a sink has not been given yet.
  void flush() {
    if (sink_ && used_ > 0) (*sink_)(std::string_view(out_.data(), used_));
    used_ = 0;
  }

  void value(const json::value& v) {
    switch (v.kind()) {
      case boost::json::kind::null: put("null", 4); return;
      case boost::json::kind::bool_: v.get_bool() ? put("true", 4) : put("false", 5); return;
      case boost::json::kind::int64: integer(v.get_int64()); return;
      case boost::json::kind::uint64: integer(v.get_uint64()); return;
      case boost::json::kind::double_: {
        const double d = v.get_double();
        if (!std::isfinite(d)) put("null", 4);
        else {
          char* at = room(40);
          used_ = static_cast<std::size_t>(write_number(at, d) - out_.data());
        }
        return;
      }
      case boost::json::kind::string: string(v.get_string()); return;
      case boost::json::kind::array: array(v.get_array()); return;
      case boost::json::kind::object: object(v.get_object()); return;
    }
  }

  void array(const json::array& a) {
    elements(a, [](const json::value& e) -> const json::value& { return e; });
  }
  void array(std::span<const json::value* const> places) {
    elements(places, [](const json::value* e) -> const json::value& { return *e; });
  }

  // Members go out in key order. Objects read back from the store are in
  // it already; objects built in code mostly come in runs of one shape
  // (the documents of a collection, their lines), whose order is worked out
  // once per run and nesting depth.
  void object(const json::object& o) {
    put('{');
    const key_value_pair* kv = o.begin();
    const std::size_t n = o.size();
    std::size_t i = 1;
    while (i < n && key_less(kv[i - 1].key(), kv[i].key())) ++i;
    ++depth_;
    if (i >= n) {
      for (std::size_t j = 0; j < n; ++j) member(j, kv[j]);
    } else if (n <= Shape::kMost && depth_ <= kShapeDepths) {
      const Shape& shape = shapes_[depth_ - 1].of(o);
      for (std::size_t j = 0; j < n; ++j) member(j, kv[shape.order[j]]);
    } else {
      std::size_t j = 0;
      for (Member m : SortedMembers(o)) member(j++, *m);
    }
    --depth_;
    put('}');
  }

 private:
  char* room(std::size_t n) {
    if (out_.size() - used_ < n) grow(n);
    return out_.data() + used_;
  }
  void grow(std::size_t n) {
    if (sink_) {
      flush();
      if (out_.size() >= n) return;
    }
    out_.resize(std::max({used_ + n, out_.size() * 2, std::size_t(256)}));
  }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  template <class Int>
  void integer(Int i) {
    char* at = room(24);
    used_ = static_cast<std::size_t>(std::to_chars(at, at + 24, i).ptr - out_.data());
  }
  void put(const char* s, std::size_t n) {
    std::memcpy(room(n), s, n);
    used_ += n;
  }

  // The elements of a sequence, each reached through `at`, as one array.
  template <class Sequence, class At>
  void elements(const Sequence& sequence, At at) {
    put('[');
    bool first = true;
    for (const auto& e : sequence) {
      if (!first) put(',');
      first = false;
      value(at(e));
    }
    put(']');
  }

  // Runs of bytes that need no escape are copied whole.
 public:
  void string(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    room(s.size() + 2);  // the common case: nothing to escape
    put('"');
    std::size_t run = 0;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
      while (i + 8 <= n && !word_needs_escape(s.data() + i)) i += 8;
      if (i >= n) break;
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (!kEscape.needs[c]) continue;
      put(s.data() + run, i - run);
      run = i + 1;
      switch (c) {
        case '"': put("\\\"", 2); break;
        case '\\': put("\\\\", 2); break;
        case '\b': put("\\b", 2); break;
        case '\f': put("\\f", 2); break;
        case '\n': put("\\n", 2); break;
        case '\r': put("\\r", 2); break;
        case '\t': put("\\t", 2); break;
        default: {
          const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
          put(u, 6);
        }
      }
    }
    put(s.data() + run, n - run);
    put('"');
  }

 private:
  void member(std::size_t index, const key_value_pair& kv) {
    if (index > 0) put(',');
    string(kv.key());
    put(':');
    value(kv.value());
  }

  // The key order of the last object of one shape seen at a depth.
  struct Shape {
    static constexpr std::size_t kMost = 32;
    std::size_t size = 0;
    std::string_view keys[kMost];
    unsigned char order[kMost];

    const Shape& of(const json::object& o) {
      const key_value_pair* kv = o.begin();
      const std::size_t n = o.size();
      bool same = n == size;
      for (std::size_t i = 0; same && i < n; ++i) same = keys[i] == kv[i].key();
      if (same) return *this;
      size = n;
      for (std::size_t i = 0; i < n; ++i) {
        keys[i] = kv[i].key();
        order[i] = static_cast<unsigned char>(i);
      }
      for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && key_less(keys[order[j]], keys[order[j - 1]]); --j)
          std::swap(order[j], order[j - 1]);
      return *this;
    }
  };
  static constexpr std::size_t kShapeDepths = 4;

  static constexpr std::size_t kPieceBytes = 64 * 1024;
  std::string& out_;
  std::size_t used_;
  const TextSink* sink_ = nullptr;
  std::size_t depth_ = 0;
  Shape shapes_[kShapeDepths];
};

void append_escaped(std::string& out, std::string_view s) { Compact(out).string(s); }

}  // namespace

Writer::Writer(bool pretty) : pretty_(pretty) { out_.reserve(128); }

void Writer::newline() {
  out_.push_back('\n');
  out_.append(counts_.size() * 2, ' ');
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (counts_.empty()) return;
  if (counts_.back()++ > 0) out_.push_back(',');
  if (pretty_) newline();
}

Writer& Writer::null() {
  before_value();
  out_ += "null";
  return *this;
}
Writer& Writer::boolean(bool b) {
  before_value();
  out_ += b ? "true" : "false";
  return *this;
}
Writer& Writer::integer(std::int64_t i) {
  before_value();
  append_integer(out_, i);
  return *this;
}
Writer& Writer::uinteger(std::uint64_t u) {
  before_value();
  append_integer(out_, u);
  return *this;
}
Writer& Writer::number(double d) {
  before_value();
  if (std::isfinite(d)) append_number(out_, d);
  else out_ += "null";
  return *this;
}
Writer& Writer::string(std::string_view s) {
  before_value();
  append_escaped(out_, s);
  return *this;
}
Writer& Writer::raw(std::string_view json_text) {
  before_value();
  out_ += json_text;
  return *this;
}

Writer& Writer::begin_object() {
  before_value();
  out_.push_back('{');
  counts_.push_back(0);
  return *this;
}
Writer& Writer::key(std::string_view k) {
  if (counts_.back()++ > 0) out_.push_back(',');
  if (pretty_) newline();
  append_escaped(out_, k);
  out_ += pretty_ ? ": " : ":";
  after_key_ = true;
  return *this;
}
Writer& Writer::end_object() {
  std::size_t n = counts_.back();
  counts_.pop_back();
  if (pretty_ && n > 0) newline();
  out_.push_back('}');
  return *this;
}
Writer& Writer::begin_array() {
  before_value();
  out_.push_back('[');
  counts_.push_back(0);
  return *this;
}
Writer& Writer::end_array() {
  std::size_t n = counts_.back();
  counts_.pop_back();
  if (pretty_ && n > 0) newline();
  out_.push_back(']');
  return *this;
}

Writer& Writer::value(const json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::null: return null();
    case boost::json::kind::bool_: return boolean(v.get_bool());
    case boost::json::kind::int64: return integer(v.get_int64());
    case boost::json::kind::uint64: return uinteger(v.get_uint64());
    case boost::json::kind::double_: return number(v.get_double());
    case boost::json::kind::string: return string(v.get_string());
    case boost::json::kind::array: return value(v.get_array());
    case boost::json::kind::object: return value(v.get_object());
  }
  return *this;
}

Writer& Writer::value(const array& a) {
  if (!pretty_) {
    before_value();
    Compact(out_).array(a);
    return *this;
  }
  begin_array();
  for (const auto& e : a) value(e);
  return end_array();
}


Writer& Writer::value(const object& o) {
  if (!pretty_) {
    before_value();
    Compact(out_).object(o);
    return *this;
  }
  begin_object();
  for (Member m : SortedMembers(o)) key(m->key()).value(m->value());
  return end_object();
}

Writer& Writer::record(const object& o) {
  begin_object();
  for (const auto& kv : o) key(kv.key()).value(kv.value());
  return end_object();
}

std::string to_text(const value& v) {
  std::string out;
  Compact(out).value(v);
  return out;
}
std::string to_text(const array& a) {
  std::string out;
  Compact(out).array(a);
  return out;
}
std::string to_text(const object& o) {
  std::string out;
  Compact(out).object(o);
  return out;
}
std::string to_text(std::span<const value* const> places) {
  std::string out;
  Compact(out).array(places);
  return out;
}
void write_text(const array& a, const TextSink& sink) {
  std::string buffer;
  Compact text(buffer, sink);
  text.array(a);
  text.flush();
}
std::string to_pretty(const value& v) { return Writer(true).value(v).take(); }
std::string record_text(const object& o) { return Writer().record(o).take(); }
std::string record_pretty(const object& o) { return Writer(true).record(o).take(); }

namespace {

// "{description} at line {l} column {c}" for a fault found after `used`
// bytes of the text.
std::string located(std::string_view description, std::string_view text, std::size_t used) {
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < used && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  if (used < text.size()) ++column;
  return std::string(description) + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

bool json_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Walks the text without building a value and stops at the first number
// too large for a double, or (when keys are checked) at the first object
// that names a key twice.
class TextCheck {
 public:
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  explicit TextCheck(bool check_keys) : check_keys_(check_keys) {}

  bool check_keys_;
  std::string duplicate;
  bool out_of_range = false;

  bool on_document_begin(boost::system::error_code&) { return true; }
  bool on_document_end(boost::system::error_code&) { return true; }
  bool on_array_begin(boost::system::error_code&) { return true; }
  bool on_array_end(std::size_t, boost::system::error_code&) { return true; }
  bool on_object_begin(boost::system::error_code&) {
    if (check_keys_) open_.emplace_back();
    return true;
  }
  bool on_object_end(std::size_t, boost::system::error_code&) {
    if (check_keys_) open_.pop_back();
    return true;
  }
  bool on_string_part(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
  bool on_string(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
  bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    if (check_keys_) key_.append(s.data(), s.size());
    return true;
  }
  bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code& ec) {
    if (!check_keys_) return true;
    key_.append(s.data(), s.size());
    bool fresh = open_.back().insert(key_).second;
    if (!fresh) {
      duplicate = std::move(key_);
      ec = boost::json::error::syntax;
    }
    key_.clear();
    return fresh;
  }
  bool on_number_part(boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_int64(std::int64_t, boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_uint64(std::uint64_t, boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_double(double d, boost::json::string_view, boost::system::error_code& ec) {
    if (std::isfinite(d)) return true;
    out_of_range = true;
    ec = boost::json::error::syntax;
    return false;
  }
  bool on_bool(bool, boost::system::error_code&) { return true; }
  bool on_null(boost::system::error_code&) { return true; }
  bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

 private:
  std::vector<std::set<std::string, std::less<>>> open_;
  std::string key_;
};

// The first number out of range or duplicate key, with its position, or
// none. Other faults are left to the parse that follows.
std::optional<std::string> find_fault(std::string_view text, const boost::json::parse_options& opt, bool keys) {
  boost::json::basic_parser<TextCheck> p(opt, keys);
  boost::system::error_code ec;
  std::size_t used = p.write_some(false, text.data(), text.size(), ec);
  if (!ec) return std::nullopt;
  if (p.handler().out_of_range) return located("number out of range", text, used);
  if (!p.handler().duplicate.empty())
    return located("duplicate field `" + p.handler().duplicate + "`", text, used);
  return std::nullopt;
}

// Builds the tree as Boost.JSON's own parser does, and notes on the way
// whether a number overflowed to infinity, so that no second walk of the
// tree is needed to refuse it.
class TreeBuilder {
 public:
  static constexpr std::size_t max_object_size = object::max_size();
  static constexpr std::size_t max_array_size = array::max_size();
  static constexpr std::size_t max_key_size = boost::json::string::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();

  // `scratch` holds the parser's stack of values while it fits. With an
  // `arena` (the storage's resource), member names are shared in it.
  TreeBuilder(boost::json::storage_ptr storage, unsigned char* scratch, std::size_t size,
              CollectionArena* arena = nullptr)
      : st(boost::json::storage_ptr(stack_resource()), scratch, size), arena_(arena) {
    st.reset(std::move(storage));
  }

  boost::json::value_stack st;
  bool non_finite = false;

  bool on_document_begin(boost::system::error_code&) { return true; }
  bool on_document_end(boost::system::error_code&) { return true; }
  bool on_object_begin(boost::system::error_code&) { return true; }
  bool on_object_end(std::size_t n, boost::system::error_code&) {
    st.push_object(n);
    return true;
  }
  bool on_array_begin(boost::system::error_code&) { return true; }
  bool on_array_end(std::size_t n, boost::system::error_code&) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    st.push_chars(s);
    key_in_parts_ = true;
    return true;
  }
  bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    // A name that came in parts is made whole by the stack, unshared.
    if (arena_ && !key_in_parts_) arena_->expect_key(s);
    st.push_key(s);
    if (arena_) arena_->clear_expected();
    key_in_parts_ = false;
    return true;
  }
  bool on_string_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_string(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    st.push_string(s);
    return true;
  }
  bool on_number_part(boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_int64(std::int64_t i, boost::json::string_view, boost::system::error_code&) {
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, boost::json::string_view, boost::system::error_code&) {
    st.push_uint64(u);
    return true;
  }
  bool on_double(double d, boost::json::string_view, boost::system::error_code&) {
    if (!std::isfinite(d)) non_finite = true;
    st.push_double(d);
    return true;
  }
  bool on_bool(bool b, boost::system::error_code&) {
    st.push_bool(b);
    return true;
  }
  bool on_null(boost::system::error_code&) {
    st.push_null();
    return true;
  }
  bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

 private:
  CollectionArena* arena_;
  bool key_in_parts_ = false;
};

// The value of the text, its memory from `storage` (whose resource is
// `arena`, when given).
Result<value> parse_into(std::string_view text, const ParseOptions& options, boost::json::storage_ptr storage,
                         CollectionArena* arena = nullptr) {
  boost::json::parse_options opt;
  opt.max_depth = options.max_depth;
  if (options.refuse_duplicate_keys)
    if (auto fault = find_fault(text, opt, true)) return err(*fault);
  unsigned char scratch[4096];
  boost::json::basic_parser<TreeBuilder> p(opt, std::move(storage), scratch, sizeof scratch, arena);
  boost::system::error_code ec;
  std::size_t used = p.write_some(true, text.data(), text.size(), ec);
  if (!ec) {
    // Only JSON white space may follow the value.
    std::size_t i = used;
    while (i < text.size() && json_blank(text[i])) ++i;
    if (i < text.size()) {
      used = i;
      ec = boost::json::error::extra_data;
    } else {
      p.write_some(false, nullptr, 0, ec);
      if (ec) used = text.size();
    }
  }
  if (ec) return err(located(ec.message(), text, used));
  // A number too large for a double is refused, never kept as infinity
  // (which would be written back as null); the walk that finds where it
  // stands runs only then.
  if (p.handler().non_finite)
    if (auto fault = find_fault(text, opt, false)) return err(*fault);
  return p.handler().st.release();
}

}  // namespace

Result<value> parse(std::string_view text) { return parse(text, ParseOptions{}); }

Result<value> parse(std::string_view text, const ParseOptions& options) { return parse_into(text, options, {}); }

Result<value> parse_strict_keys(std::string_view text) {
  ParseOptions options;
  options.refuse_duplicate_keys = true;
  return parse(text, options);
}

Result<value> parse_collection(std::string_view text) {
  ParseOptions options;
  options.max_depth = kMaxDepth + 1;
  // Every value of one collection lives in one arena, freed at once when the
  // last value that uses it is gone: building and freeing a large tree node
  // by node costs more than the cipher. Values copied into containers of
  // other storage are deep-copied, so nothing outlives the arena; values
  // changed in place take their new memory from it too.
  return parse_into(text, options, boost::json::make_shared_resource<boost::json::monotonic_resource>());
}

namespace {

// A counted arena, and an uncounted pointer to the same one: values made
// through the second are moved under the first without a copy (they share
// one resource).
struct KeptArena {
  CollectionArena* made = nullptr;
  boost::json::storage_ptr counted = boost::json::make_shared_resource<CollectionArena>(&made);
  boost::json::storage_ptr uncounted{counted.get()};
  CollectionArena& arena = *made;

  array hand_over(array&& docs) {
    // A large collection's table has pages of its own, and is given room for
    // half as many documents again: the room takes no memory before
    // documents fill it, and the first added copy no table.
    if (docs.size() * sizeof(value) >= CollectionArena::kOwnPages) docs.reserve(docs.size() + docs.size() / 2);
    arena.forget_names();
    return array(std::move(docs), std::move(counted));
  }
};

}  // namespace

Result<array> parse_collection_kept(std::string_view text) {
  ParseOptions options;
  options.max_depth = kMaxDepth + 1;
  KeptArena arena;
  auto parsed = parse_into(text, options, arena.uncounted, &arena.arena);
  if (!parsed) return err(parsed.error());
  if (!parsed->is_array()) return array(arena.counted);
  return arena.hand_over(std::move(parsed->get_array()));
}

struct CollectionParser::Impl {
  Impl() { parser.emplace(options(), arena.uncounted, scratch, sizeof scratch, &arena.arena); }
  static boost::json::parse_options options() {
    boost::json::parse_options opt;
    opt.max_depth = kMaxDepth + 1;
    return opt;
  }
  KeptArena arena;
  unsigned char scratch[4096];
  // Let go of once the tree is whole, with its stack of values, before the
  // tree is handed over.
  std::optional<boost::json::basic_parser<TreeBuilder>> parser;
  bool ended = false;  // the value is whole: only blanks may follow
  bool failed = false;
};

CollectionParser::CollectionParser() : impl_(std::make_unique<Impl>()) {}
CollectionParser::~CollectionParser() = default;

bool CollectionParser::write(std::string_view piece) {
  Impl& m = *impl_;
  if (m.failed) return false;
  std::size_t used = 0;
  if (!m.ended) {
    boost::system::error_code ec;
    used = m.parser->write_some(true, piece.data(), piece.size(), ec);
    if (ec || m.parser->handler().non_finite) return !(m.failed = true);
    m.ended = used < piece.size() || m.parser->done();
  }
  for (; used < piece.size(); ++used)
    if (!json_blank(piece[used])) return !(m.failed = true);
  return true;
}

std::optional<array> CollectionParser::finish() {
  Impl& m = *impl_;
  if (m.failed) return std::nullopt;
  boost::system::error_code ec;
  m.parser->write_some(false, nullptr, 0, ec);
  if (ec || m.parser->handler().non_finite) return std::nullopt;
  value parsed = m.parser->handler().st.release();
  m.parser.reset();
  m.failed = true;  // the text is read: a later write or finish gives none
  if (!parsed.is_array()) return array(m.arena.counted);
  return m.arena.hand_over(std::move(parsed.get_array()));
}

namespace {
// What make_shared_resource<CollectionArena> makes.
using MadeArena = boost::json::detail::shared_resource_impl<CollectionArena>;
}  // namespace

bool kept_outgrown(const array& docs) noexcept {
  auto* made = dynamic_cast<MadeArena*>(docs.storage().get());
  if (!made) return false;
  const CollectionArena& arena = CollectionArena::of(*made);
  constexpr std::size_t kLeast = 1u << 20;
  return arena.idle() > std::max(arena.held() / 2, kLeast);
}

void let_go_whole(array& docs) noexcept {
  if (!dynamic_cast<const MadeArena*>(docs.storage().get())) {
    array gone(std::move(docs));
    return;
  }
  // A value that holds the arena counted must be destroyed to give it back.
  // Values inside hold it as the container they were made in does, so only
  // the top level's need looking at: a document added to the array holds it
  // counted (the array does) and is destroyed here; what the parse or copy
  // made holds it uncounted.
  const boost::json::storage_ptr uncounted(docs.storage().get());
  for (value& v : docs)
    if (v.storage().is_shared()) {
      v.~value();
      ::new (&v) value(uncounted);
    }
  // The rest move to an array of the same arena that is never destroyed:
  // all their memory is the arena's and goes with it, so none is visited.
  alignas(array) unsigned char slot[sizeof(array)];
  auto* abandoned = ::new (slot) array(uncounted);
  abandoned->swap(docs);
}

array kept_copy(const array& docs) {
  KeptArena arena;
  std::optional<value> copy;
  {  // the stack of values goes before the copy is handed over
    boost::json::value_stack st{boost::json::storage_ptr(stack_resource())};
    st.reset(arena.uncounted);
    for (const value& d : docs) push_copy(st, arena.arena, d);
    st.push_array(docs.size());
    copy.emplace(st.release());
  }
  return arena.hand_over(std::move(copy->get_array()));
}

const value* find(const value& v, std::string_view key) {
  if (!v.is_object()) return nullptr;
  return v.get_object().if_contains(key);
}

const value* find(const object& o, std::string_view key) { return o.if_contains(key); }

const boost::json::string* find_string(const value& v, std::string_view key) {
  const value* m = find(v, key);
  return m && m->is_string() ? &m->get_string() : nullptr;
}

const boost::json::string* find_string(const object& o, std::string_view key) {
  const value* m = o.if_contains(key);
  return m && m->is_string() ? &m->get_string() : nullptr;
}

}  // namespace vk::json
