#pragma once
// Reading the tokens that leave marks on a tree: multi-character operators
// (each character but the last printed Joint) and lifetimes.
#include <string_view>

#include "syntax/peek.hpp"
#include "syntax/tree.hpp"

namespace kl::syn {

// Advance past `op` on a match.
inline bool eat_op(Cursor& c, TreeBuilder& b, std::string_view op) {
  const Cursor at = c;
  if (!peek_op(c, op, &c)) return false;
  if (op.size() > 1) b.op(at, op.size());
  return true;
}

// Advance past `op`, or fail with "expected `op`".
inline Status expect_op(Cursor& c, TreeBuilder& b, std::string_view op) {
  const Cursor at = c;
  auto hit = expect_op(c, op);
  if (!hit) return std::move(hit).pass_error();
  if (op.size() > 1) b.op(at, op.size());
  return ok();
}

// A Lifetime node when one follows.
inline bool eat_lifetime(Cursor& c, TreeBuilder& b) {
  const Cursor at = c;
  if (!peek_lifetime(c, &c)) return false;
  b.close(b.open(NodeKind::Lifetime, at), c);
  b.op(at, 2);
  return true;
}

// A Lifetime node, or "expected lifetime".
inline Status parse_lifetime(Cursor& c, TreeBuilder& b) {
  const Cursor at = c;
  auto hit = parse_lifetime(c);
  if (!hit) return std::move(hit).pass_error();
  b.close(b.open(NodeKind::Lifetime, at), c);
  b.op(at, 2);
  return ok();
}

}  // namespace kl::syn
