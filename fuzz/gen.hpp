#pragma once
// A byte-driven generator of valid struct, enum and union items as Rust
// source text, with the outcome the derive must give for each. Every choice
// reads one byte; once the bytes run out every choice takes its first,
// non-recursive alternative, so any input gives a finite item.
#include <cstdint>
#include <span>
#include <string>

namespace kl::fuzz {

enum class Expect : std::uint8_t {
  CopyImpl,           // no lifetime, no may-borrow parameter
  BorrowImpl,         // one lifetime or a may-borrow parameter
  Union,              // the union panic
  BadMayBorrowList,   // the item-level list error
  MultipleLifetimes,  // the lifetime-count error
};

const char* expect_name(Expect e);

struct GeneratedItem {
  std::string text;
  Expect expect = Expect::CopyImpl;
  bool clone_marker = false;  // some field carries the clone marker
  int may_borrow_count = 0;   // type parameters that may borrow
  int variant_count = 1;      // a struct counts one
};

GeneratedItem generate_item(std::span<const std::uint8_t> bytes);

}  // namespace kl::fuzz
