#include "json/collection_arena.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace vk::json {

namespace {

// Under the address sanitizer a piece given back may not be read until it
// is handed out again: a reader still holding a document replaced since is
// caught where it reads, not when the piece's next value shows through.
#if defined(__SANITIZE_ADDRESS__)
void given_back(void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void handed_out(void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
void given_back(void*, std::size_t) {}
void handed_out(void*, std::size_t) {}
#endif

// Names longer than this are seldom repeated; past so many different names
// the table stops growing (what it holds is still shared).
constexpr std::size_t kLongestShared = 64;
constexpr std::size_t kMostNames = 4096;

std::size_t name_hash(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull ^ s.size();
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t whole_pages(std::size_t n) {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (n + page - 1) / page * page;
}

// Anonymous pages are the system's zero page until written: what is not
// written yet takes no memory.
void* map_pages(std::size_t size) {
  void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  return at;
}

bool large(std::size_t n, std::size_t align) {
  return n >= CollectionArena::kOwnPages && align <= alignof(std::max_align_t);
}

class StackResource final : public boost::json::memory_resource {
  void* do_allocate(std::size_t n, std::size_t align) override {
    return large(n, align) ? map_pages(whole_pages(n)) : ::operator new(n, std::align_val_t(align));
  }
  void do_deallocate(void* p, std::size_t n, std::size_t align) override {
    if (large(n, align))
      ::munmap(p, whole_pages(n));
    else
      ::operator delete(p, n, std::align_val_t(align));
  }
  bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }
};

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Under the address sanitizer blocks come from the allocator it watches, so
// that its leak check reads the values in them (it does not read pages
// mapped by hand) and sees what they hold as held.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMappedBlocks = false;
#else
constexpr bool kMappedBlocks = true;
#endif
bool mapped(std::size_t size) { return kMappedBlocks && size >= kHugePage; }

std::size_t whole(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

char* align_up(char* p, std::size_t align) {
  return reinterpret_cast<char*>(whole(reinterpret_cast<std::uintptr_t>(p), align));
}

// Pages of `size` (whole huge pages) at a huge page's boundary.
char* map_huge_aligned(std::size_t size) {
  auto* got = static_cast<char*>(map_pages(size + kHugePage));
  char* at = align_up(got, kHugePage);
  if (at > got) ::munmap(got, static_cast<std::size_t>(at - got));
  if (char* tail = at + size; tail < got + size + kHugePage)
    ::munmap(tail, static_cast<std::size_t>(got + size + kHugePage - tail));
  return at;
}

}  // namespace

Blocks::~Blocks() {
  for (const Block& b : blocks_)
    if (mapped(b.size))
      ::munmap(b.at, b.size);
    else
      ::operator delete(b.at, b.size);
}

void Blocks::add_block(std::size_t at_least) {
  std::size_t size = std::max(next_size_, at_least);
  Block b;
  if (mapped(size)) {
    size = whole(size, kHugePage);
    b = {map_huge_aligned(size), size};
    // Where the system has no huge pages to give it uses small ones, as
    // for any other pages.
    if (huge_) (void)::madvise(b.at, size, MADV_HUGEPAGE);
  } else {
    b = {static_cast<char*>(::operator new(size)), size};
  }
  try {
    blocks_.push_back(b);
  } catch (...) {
    if (mapped(size))
      ::munmap(b.at, size);
    else
      ::operator delete(b.at, size);
    throw;
  }
  next_ = b.at;
  end_ = b.at + size;
  next_size_ = size * 2;
}

void* Blocks::allocate(std::size_t n, std::size_t align) {
  char* at = next_ ? align_up(next_, align) : nullptr;
  if (!at || at > end_ || static_cast<std::size_t>(end_ - at) < n) {
    add_block(n + align);
    at = align_up(next_, align);
  }
  next_ = at + n;
  return at;
}

void Blocks::settle() noexcept {
  if (!huge_) return;
  huge_ = false;
  if (blocks_.empty() || !mapped(blocks_.back().size)) return;
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  char* written = align_up(next_, page);
  char* huge_end = std::min(align_up(next_, kHugePage), end_);
  // The pages of the last huge page past what is written go back; the rest
  // of the block, not touched yet, grows in small pages.
  if (written < huge_end) (void)::madvise(written, static_cast<std::size_t>(huge_end - written), MADV_DONTNEED);
  if (huge_end < end_) (void)::madvise(huge_end, static_cast<std::size_t>(end_ - huge_end), MADV_NOHUGEPAGE);
}

boost::json::memory_resource* stack_resource() noexcept {
  static StackResource resource;
  return &resource;
}

CollectionArena::~CollectionArena() {
  for (const Pages& p : own_) ::munmap(p.at, p.size);
}

void* CollectionArena::own_pages(std::size_t n) {
  const std::size_t size = whole_pages(n);
  void* at = map_pages(size);
  try {
    own_.push_back({at, size});
  } catch (...) {
    ::munmap(at, size);
    throw;
  }
  return at;
}

void CollectionArena::do_deallocate(void* p, std::size_t n, std::size_t align) {
  if (large(n, align)) {
    auto it = std::find_if(own_.begin(), own_.end(), [&](const Pages& own) { return own.at == p; });
    if (it == own_.end()) return;
    ::munmap(it->at, it->size);
    *it = own_.back();
    own_.pop_back();
    return;
  }
  // Member names (byte alignment) may be shared by every object of the
  // collection; a piece too small to hold the link is left where it is.
  if (align == 1 || align > alignof(std::max_align_t)) return;
  if (n < sizeof(void*)) {
    given_back(p, n);
    return;
  }
  void*& head = idle_pieces_[kind_of(n, align)];
  std::memcpy(p, &head, sizeof head);
  head = p;
  idle_ += n;
  given_back(p, n);
}

void CollectionArena::forget_names() noexcept {
  blocks_.settle();
  std::vector<Name>().swap(names_);
  named_ = 0;
  expecting_ = false;
}

void* CollectionArena::shared_name(std::string_view key) {
  if (names_.empty()) names_.resize(256);
  const std::size_t mask = names_.size() - 1;
  std::size_t at = name_hash(key) & mask;
  for (; names_[at].text; at = (at + 1) & mask) {
    const Name& n = names_[at];
    if (n.size == key.size() && std::memcmp(n.text, key.data(), key.size()) == 0)
      return const_cast<char*>(n.text);
  }
  taken_ += key.size() + 1;
  auto* made = static_cast<char*>(blocks_.allocate(key.size() + 1, 1));
  std::memcpy(made, key.data(), key.size());
  made[key.size()] = '\0';
  if (named_ >= kMostNames) return made;
  names_[at] = {made, key.size()};
  if (++named_ * 2 > names_.size()) {
    std::vector<Name> old(names_.size() * 2);
    old.swap(names_);
    const std::size_t wider = names_.size() - 1;
    for (const Name& n : old) {
      if (!n.text) continue;
      std::size_t i = name_hash({n.text, n.size}) & wider;
      while (names_[i].text) i = (i + 1) & wider;
      names_[i] = n;
    }
  }
  return made;
}

void* CollectionArena::do_allocate(std::size_t n, std::size_t align) {
  if (n == 0 && align == kSelf) return this;
  if (expecting_ && align == 1 && n == expected_.size() + 1 && expected_.size() <= kLongestShared) {
    expecting_ = false;
    return shared_name(expected_);
  }
  expecting_ = false;
  if (large(n, align)) return own_pages(n);
  if (idle_ != 0 && align != 1) {
    auto at = idle_pieces_.find(kind_of(n, align));
    if (at != idle_pieces_.end()) {
      void* piece = at->second;
      handed_out(piece, n);
      void* next;
      std::memcpy(&next, piece, sizeof next);
      if (next)
        at->second = next;
      else
        idle_pieces_.erase(at);
      idle_ -= n;
      return piece;
    }
  }
  taken_ += n;
  return blocks_.allocate(n, align);
}

void push_copy(boost::json::value_stack& st, CollectionArena& arena, const value& v) {
  switch (v.kind()) {
    case boost::json::kind::object: {
      const object& o = v.get_object();
      for (const auto& member : o) {
        arena.expect_key(member.key());
        st.push_key(member.key());
        arena.clear_expected();
        push_copy(st, arena, member.value());
      }
      st.push_object(o.size());
      return;
    }
    case boost::json::kind::array: {
      const array& a = v.get_array();
      for (const value& e : a) push_copy(st, arena, e);
      st.push_array(a.size());
      return;
    }
    case boost::json::kind::string: st.push_string(v.get_string()); return;
    case boost::json::kind::int64: st.push_int64(v.get_int64()); return;
    case boost::json::kind::uint64: st.push_uint64(v.get_uint64()); return;
    case boost::json::kind::double_: st.push_double(v.get_double()); return;
    case boost::json::kind::bool_: st.push_bool(v.get_bool()); return;
    case boost::json::kind::null: st.push_null(); return;
  }
}

}  // namespace vk::json
