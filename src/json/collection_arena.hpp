// The memory a collection's documents live in, as the store keeps them: one
// arena, let go of whole, whose blocks carry no per-value header. The names
// of members repeat in every document of a collection, so while the tree is
// built each name is made once and every object naming it points at that
// one: a name is never changed or freed on its own (member names are the
// only values made at byte alignment, and those the arena never takes back),
// so sharing it is safe. What a replaced or removed document gave back is
// handed out again to a later value of the same size and alignment, so a
// collection changed in place, as a till's orders and items are at every
// sale, grows with what it holds rather than with every version it held. A
// large allocation (a large collection's table of documents) has pages of
// its own instead, given back when it is freed: a table that grows leaves
// nothing behind, and the room a table is made with takes no memory before
// documents fill it. While the tree is built, the arena's large blocks are
// asked of the system in huge pages where it gives them: a large shop's
// collections are filled in a few hundred page faults instead of a hundred
// thousand, and the system takes them back at the end of the process in a
// fraction of the time. Once the tree is built, the huge page it ends in is
// trimmed to what it holds and the arena grows in small pages again, so
// that what a collection holds beyond its documents stays small.
// For the json module's sources only.
#pragma once

#include <boost/json/memory_resource.hpp>
#include <boost/json/value_stack.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json/json.hpp"

namespace vk::json {

// Memory handed out from the start of blocks that double in size, taken
// back only all at once. Blocks of a huge page or more lie at a huge
// page's boundary and, until `settle`, are marked for huge pages.
class Blocks {
 public:
  Blocks() = default;
  ~Blocks();
  Blocks(const Blocks&) = delete;
  Blocks& operator=(const Blocks&) = delete;

  void* allocate(std::size_t n, std::size_t align);
  // The filling is done: the huge page the last block ends in keeps only
  // the pages written, and what follows is in small pages.
  void settle() noexcept;

 private:
  struct Block {
    char* at = nullptr;
    std::size_t size = 0;
  };
  void add_block(std::size_t at_least);

  std::vector<Block> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_size_ = 1024;
  bool huge_ = true;
};

class CollectionArena final : public boost::json::memory_resource {
 public:
  // `self` is told where the arena is: made through make_shared_resource,
  // it is reached no other way.
  explicit CollectionArena(CollectionArena** self) { *self = this; }
  ~CollectionArena() override;
  CollectionArena(const CollectionArena&) = delete;
  CollectionArena& operator=(const CollectionArena&) = delete;

  // Allocations of at least this many bytes have pages of their own.
  static constexpr std::size_t kOwnPages = std::size_t(1) << 20;

  // The next allocation of one byte more than `key` holds, at byte
  // alignment, is that member name's (how Boost.JSON makes an object's
  // key): a name made before is handed out again, already written. The
  // caller clears the expectation after the allocation.
  void expect_key(std::string_view key) noexcept {
    expected_ = key;
    expecting_ = true;
  }
  void clear_expected() noexcept { expecting_ = false; }
  // The tree is built: the table of names goes (the names stay).
  void forget_names() noexcept;
  // The arena behind a resource make_shared_resource<CollectionArena> made
  // (which keeps it out of reach otherwise), asked through an allocation
  // no value makes.
  static CollectionArena& of(boost::json::memory_resource& made) {
    return *static_cast<CollectionArena*>(made.allocate(0, kSelf));
  }
  // What values gave back that no later one has taken again, and what the
  // values alive now hold (both by their own sizes; allocations with pages
  // of their own aside: they are given back when replaced).
  std::size_t idle() const noexcept { return idle_; }
  std::size_t held() const noexcept { return taken_ - idle_; }

 private:
  struct Name {
    const char* text = nullptr;
    std::size_t size = 0;
  };

  static constexpr std::size_t kSelf = std::size_t(1) << 20;
  void* do_allocate(std::size_t n, std::size_t align) override;
  void do_deallocate(void* p, std::size_t n, std::size_t align) override;
  bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }

  void* shared_name(std::string_view key);
  // Given back pieces by size and alignment, each holding the next of its
  // kind at its start.
  static std::uint64_t kind_of(std::size_t n, std::size_t align) noexcept { return (std::uint64_t(n) << 8) | align; }
  std::unordered_map<std::uint64_t, void*> idle_pieces_;
  void* own_pages(std::size_t n);

  Blocks blocks_;
  std::string_view expected_;
  bool expecting_ = false;
  std::vector<Name> names_;  // open addressing, a power of two in size
  std::size_t named_ = 0;
  std::size_t taken_ = 0, idle_ = 0;
  struct Pages {
    void* at = nullptr;
    std::size_t size = 0;
  };
  std::vector<Pages> own_;  // the allocations with pages of their own, unfreed
};

// Memory for a parser's stack of values, whose blocks of kOwnPages or more
// have pages of their own, given back to the system when freed: a large
// collection's stack, let go of before its table is given room, leaves
// nothing behind for the table's pages to come on top of.
boost::json::memory_resource* stack_resource() noexcept;

// Pushes a copy of `v` onto the stack, its member names shared in `arena`
// as a parse through it shares them.
void push_copy(boost::json::value_stack& st, CollectionArena& arena, const value& v);

}  // namespace vk::json
