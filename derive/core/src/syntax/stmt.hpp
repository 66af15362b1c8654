#pragma once
// Blocks and the statements inside them.
#include <optional>
#include <variant>
#include <vector>

#include "syntax/attr.hpp"
#include "syntax/mac.hpp"
#include "syntax/node.hpp"
#include "syntax/sum.hpp"

namespace kl::syn {

// `{ #![inner] stmts }`
struct Block {
  Delim brace;
  List<Attribute> inner_attrs;
  List<Stmt> stmts;
  Groups groups;  // a block fragment's
  static void each(auto& s, auto&& f) {
    each_in_groups(s.groups, f, [&] {
      f.group(s.brace, [&] {
        f(s.inner_attrs);
        f(s.stmts);
      });
    });
  }
};

// `let pat: Type = init else { diverge };`
struct Local {
  List<Attribute> attrs;
  tok::Ident let_kw;
  Box<Pat> pat;
  Opt<Op> colon;
  Box<Type> ty;
  Opt<Op> eq;
  Box<Expr> init;
  Opt<tok::Ident> else_kw;
  Box<Block> diverge;
  Op semi;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.let_kw);
    f(s.pat);
    f(s.colon);
    f(s.ty);
    f(s.eq);
    f(s.init);
    f(s.else_kw);
    f(s.diverge);
    f(s.semi);
  }
};

// An item inside a block, kept as its tokens (attributes aside): up to its
// final `;` or its body's brace group. Its contents are not walked.
struct StmtItem {
  List<Attribute> attrs;
  tok::TokenStream tokens;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.tokens);
  }
};

// A macro call standing as a statement: `m!(...);`, `m! { ... }`.
struct StmtMacro {
  List<Attribute> attrs;
  Macro mac;
  Opt<Op> semi;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.mac);
    f(s.semi);
  }
};

// An expression, with its `;` unless it ends the block or is block-like.
// Outer attributes of the statement belong to the expression.
struct StmtExpr {
  Box<Expr> expr;
  Opt<Op> semi;
  static void each(auto& s, auto&& f) {
    f(s.expr);
    f(s.semi);
  }
};

// A lone `;`.
struct StmtEmpty {
  Op semi;
  static void each(auto& s, auto&& f) { f(s.semi); }
};

KL_SUM(StmtKind, Local, StmtItem, StmtMacro, StmtExpr, StmtEmpty);

struct Stmt {
  StmtKind v;
  Groups groups;  // a statement fragment's, when it holds the whole statement
  static void each(auto& s, auto&& f) {
    each_in_groups(s.groups, f, [&] { s.v.visit([&](auto& alt) { f(alt); }); });
  }
};

}  // namespace kl::syn
