#include "tokens/token.hpp"

#include <cstddef>
#include <cstring>
#include <utility>

#include "tokens/panic.hpp"

namespace kl::tok {

void TokenText::init_shared(std::string_view text) {
  if (text.size() > UINT32_MAX) panic("token text too long");
  auto* block = static_cast<unsigned char*>(::operator new(refs_size + text.size()));
  ::new (static_cast<void*>(block)) std::uint32_t(1);
  char* data = reinterpret_cast<char*>(block + refs_size);
  std::memcpy(data, text.data(), text.size());
  const auto n = static_cast<std::uint32_t>(text.size());
  std::memcpy(bytes_, &data, sizeof data);
  std::memcpy(bytes_ + sizeof data, &n, sizeof n);
  bytes_[tag_at] = shared;
}

void TokenText::release() noexcept {
  std::uint32_t* count = refs();
  if (--*count != 0) return;
  ::operator delete(static_cast<void*>(count));
}

Span span_of_tree(const TokenTree& tree) {
  switch (tree.index()) {
    case 0: return std::get_if<Group>(&tree)->span;
    case 1: return std::get_if<Ident>(&tree)->span;
    case 2: return std::get_if<Punct>(&tree)->span;
    default: return std::get_if<Literal>(&tree)->span;
  }
}

namespace {

constexpr std::size_t link_at = offsetof(StreamBlock, refs);
static_assert(link_at % alignof(StreamBlock*) == 0 && link_at + sizeof(StreamBlock*) <= 16);

// Blocks no stream refers to any more, linked through their headers.
class DeadBlocks {
 public:
  void push(StreamBlock* b) noexcept {
    std::memcpy(reinterpret_cast<unsigned char*>(b) + link_at, &head_, sizeof head_);
    head_ = b;
  }
  StreamBlock* pop() noexcept {
    StreamBlock* b = head_;
    std::memcpy(&head_, reinterpret_cast<unsigned char*>(b) + link_at, sizeof head_);
    return b;
  }
  bool empty() const { return head_ == nullptr; }

 private:
  StreamBlock* head_ = nullptr;
};

// Whether the reference dropped was the last.
bool drop_ref(StreamBlock* b) noexcept { return --b->refs == 0; }

// Copy-constructs `n` trees at `to`; on a throw, drops those it made.
void copy_trees(const TokenTree* from, std::size_t n, TokenTree* to) {
  std::size_t i = 0;
  try {
    for (; i < n; ++i) ::new (static_cast<void*>(to + i)) TokenTree(from[i]);
  } catch (...) {
    while (i > 0) to[--i].~TokenTree();
    throw;
  }
}

}  // namespace

void TokenStream::reallocate(std::size_t capacity) {
  const std::size_t n = size();
  if (capacity < n) capacity = n;
  if (capacity > UINT32_MAX) panic("token stream too long");
  auto* fresh = static_cast<StreamBlock*>(::operator new(header_size + capacity * sizeof(TokenTree)));
  ::new (static_cast<void*>(fresh)) StreamBlock{0, static_cast<std::uint32_t>(capacity), 1, 0};
  TokenTree* to = trees_of(fresh);
  if (block_ == nullptr) {
  } else if (block_->refs == 1) {
    // Moved trees hold nothing the old block still has to release.
    TokenTree* from = trees_of(block_);
    for (std::size_t i = 0; i < n; ++i) {
      ::new (static_cast<void*>(to + i)) TokenTree(std::move(from[i]));
      from[i].~TokenTree();
    }
    ::operator delete(block_);
  } else {
    try {
      copy_trees(trees_of(block_), n, to);
    } catch (...) {
      ::operator delete(fresh);
      throw;
    }
    release(block_);
  }
  fresh->size = static_cast<std::uint32_t>(n);
  block_ = fresh;
}

TokenTree* TokenStream::grow_by_one() {
  reallocate(size() < 2 ? 4 : 2 * size());
  return trees_of(block_) + block_->size;
}

// A tree copied in may be one of this stream's: the copy is made before the
// trees move, then moved into its place. A whole tree goes by its kind.
void TokenStream::grow_and_push(const TokenTree& tree) {
  switch (tree.index()) {
    case 0: return grow_and_push(*std::get_if<Group>(&tree));
    case 1: return grow_and_push(*std::get_if<Ident>(&tree));
    case 2: return grow_and_push(*std::get_if<Punct>(&tree));
    default: return grow_and_push(*std::get_if<Literal>(&tree));
  }
}

void TokenStream::grow_and_push(const Group& tree) {
  Group copy(tree);
  ::new (static_cast<void*>(grow_by_one())) TokenTree(std::move(copy));
  ++block_->size;
}

void TokenStream::grow_and_push(const Ident& tree) {
  Ident copy(tree);
  ::new (static_cast<void*>(grow_by_one())) TokenTree(std::move(copy));
  ++block_->size;
}

void TokenStream::grow_and_push(const Punct& tree) {
  const Punct copy = tree;
  ::new (static_cast<void*>(grow_by_one())) TokenTree(copy);
  ++block_->size;
}

void TokenStream::grow_and_push(const Literal& tree) {
  Literal copy(tree);
  ::new (static_cast<void*>(grow_by_one())) TokenTree(std::move(copy));
  ++block_->size;
}

void TokenStream::release(StreamBlock* b) noexcept {
  if (!drop_ref(b)) return;
  // A group's block whose last reference goes with its tree is put on the
  // list rather than released from the group's destructor.
  DeadBlocks dead;
  dead.push(b);
  while (!dead.empty()) {
    StreamBlock* at = dead.pop();
    TokenTree* const trees = trees_of(at);
    const std::uint32_t n = at->size;
    // Only a group's stream and the text of an identifier or literal hold
    // anything to release; a group whose stream is taken, like a punctuation
    // character, ends without its destructor, which would do nothing.
    for (std::uint32_t i = 0; i < n; ++i) {
      if (auto* g = std::get_if<Group>(trees + i)) {
        StreamBlock* inner = std::exchange(g->stream.stream_.block_, nullptr);
        if (inner != nullptr && drop_ref(inner)) dead.push(inner);
      } else if (!std::holds_alternative<Punct>(trees[i])) {
        trees[i].~TokenTree();
      }
    }
    ::operator delete(at);
  }
}

void TokenStream::append(const TokenStream& other) {
  if (other.empty()) return;
  if (block_ == nullptr) {
    *this = other;
    return;
  }
  // `other` may be this stream, or a group's stream held in one of its
  // trees, which move when the block grows: its block is kept here.
  const TokenStream from(other);
  reserve(size() + from.size());
  copy_trees(from.begin(), from.size(), trees_of(block_) + block_->size);
  block_->size += from.block_->size;
}

}  // namespace kl::tok
