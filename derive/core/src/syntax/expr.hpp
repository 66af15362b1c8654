#pragma once
// Expressions.
#include <optional>
#include <variant>
#include <vector>

#include "syntax/attr.hpp"
#include "syntax/mac.hpp"
#include "syntax/node.hpp"
#include "syntax/pat.hpp"
#include "syntax/path.hpp"
#include "syntax/stmt.hpp"
#include "syntax/sum.hpp"

namespace kl::syn {

// A literal, or `true`/`false` (an identifier).
struct ExprLit {
  Sum<tok::Literal, tok::Ident> lit;
  static void each(auto& s, auto&& f) {
    s.lit.visit([&](auto& alt) { f(alt); });
  }
};

// `a::b::<T>`, `<T as Trait>::C`
struct ExprPath {
  Box<QSelf> qself;  // `<T as Trait>` before `::rest`
  Path path;
  static void each(auto& s, auto&& f) {
    f(s.qself);
    f(s.path);
  }
};

// `-x`, `!x`, `*x`
struct ExprUnary {
  Op op;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.op);
    f(s.expr);
  }
};

// `&x`, `&mut x`
struct ExprReference {
  Op amp;
  Opt<tok::Ident> mut_kw;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.amp);
    f(s.mut_kw);
    f(s.expr);
  }
};

// `&raw const x`, `&raw mut x`
struct ExprRawAddr {
  Op amp;
  tok::Ident raw_kw;
  tok::Ident const_or_mut;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.amp);
    f(s.raw_kw);
    f(s.const_or_mut);
    f(s.expr);
  }
};

// `a + b`, `a && b`, `a += b`: every binary operator but `=`. Operands
// joined by operators of one precedence, which group to the left, are one
// node (`a + b - c` holds three operands), so that a chain of any length is
// one level of the tree; a compound assignment, which groups to the right,
// has two.
struct ExprBinary {
  Punctuated<Expr> operands;  // at least two, no trailing operator
  static void each(auto& s, auto&& f) { f(s.operands); }
};

struct ExprAssign {
  Box<Expr> left;
  Op eq;
  Box<Expr> right;
  static void each(auto& s, auto&& f) {
    f(s.left);
    f(s.eq);
    f(s.right);
  }
};

// `a..b`, `a..=b`, `a..`, `..b`, `..`
struct ExprRange {
  Box<Expr> start;
  Op limits;
  Box<Expr> end;
  static void each(auto& s, auto&& f) {
    f(s.start);
    f(s.limits);
    f(s.end);
  }
};

struct ExprCast {
  Box<Expr> expr;
  tok::Ident as_kw;
  Box<Type> ty;
  static void each(auto& s, auto&& f) {
    f(s.expr);
    f(s.as_kw);
    f(s.ty);
  }
};

// `x?`
struct ExprTry {
  Box<Expr> expr;
  Op question;
  static void each(auto& s, auto&& f) {
    f(s.expr);
    f(s.question);
  }
};

struct ExprCall {
  Box<Expr> func;
  Delim paren;
  Punctuated<Expr> args;
  static void each(auto& s, auto&& f) {
    f(s.func);
    f.group(s.paren, [&] { f(s.args); });
  }
};

// `x.method::<T>(args)`
struct ExprMethodCall {
  Box<Expr> receiver;
  Op dot;
  tok::Ident method;
  Box<AngleBracketedArgs> turbofish;
  Delim paren;
  Punctuated<Expr> args;
  static void each(auto& s, auto&& f) {
    f(s.receiver);
    f(s.dot);
    f(s.method);
    f(s.turbofish);
    f.group(s.paren, [&] { f(s.args); });
  }
};

// `x.name`, `x.0`. In `x.0.1` both fields carry the span of the one
// literal `0.1`, which also stands for the dot between them.
struct ExprField {
  Box<Expr> base;
  Op dot;
  Member member;
  static void each(auto& s, auto&& f) {
    f(s.base);
    f(s.dot);
    f(s.member);
  }
};

struct ExprAwait {
  Box<Expr> base;
  Op dot;
  tok::Ident await_kw;
  static void each(auto& s, auto&& f) {
    f(s.base);
    f(s.dot);
    f(s.await_kw);
  }
};

struct ExprIndex {
  Box<Expr> expr;
  Delim bracket;
  Box<Expr> index;
  static void each(auto& s, auto&& f) {
    f(s.expr);
    f.group(s.bracket, [&] { f(s.index); });
  }
};

struct ExprParen {
  Delim paren;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f.group(s.paren, [&] { f(s.expr); });
  }
};

// `()`, `(a,)`, `(a, b)`
struct ExprTuple {
  Delim paren;
  Punctuated<Expr> elems;
  static void each(auto& s, auto&& f) {
    f.group(s.paren, [&] { f(s.elems); });
  }
};

struct ExprArray {
  Delim bracket;
  Punctuated<Expr> elems;
  static void each(auto& s, auto&& f) {
    f.group(s.bracket, [&] { f(s.elems); });
  }
};

// `[x; n]`
struct ExprRepeat {
  Delim bracket;
  Box<Expr> expr;
  Op semi;
  Box<Expr> len;
  static void each(auto& s, auto&& f) {
    f.group(s.bracket, [&] {
      f(s.expr);
      f(s.semi);
      f(s.len);
    });
  }
};

// `'a:` before a block or loop.
struct Label {
  Lifetime name;
  Op colon;
  static void each(auto& s, auto&& f) {
    f(s.name);
    f(s.colon);
  }
};

struct ExprBlock {
  Box<Label> label;
  Block block;
  static void each(auto& s, auto&& f) {
    f(s.label);
    f(s.block);
  }
};

struct ExprUnsafe {
  tok::Ident unsafe_kw;
  Block block;
  static void each(auto& s, auto&& f) {
    f(s.unsafe_kw);
    f(s.block);
  }
};

// `async {}`, `async move {}`
struct ExprAsync {
  tok::Ident async_kw;
  Opt<tok::Ident> move_kw;
  Block block;
  static void each(auto& s, auto&& f) {
    f(s.async_kw);
    f(s.move_kw);
    f(s.block);
  }
};

// `const {}`
struct ExprConst {
  tok::Ident const_kw;
  Block block;
  static void each(auto& s, auto&& f) {
    f(s.const_kw);
    f(s.block);
  }
};

// `try {}`
struct ExprTryBlock {
  tok::Ident try_kw;
  Block block;
  static void each(auto& s, auto&& f) {
    f(s.try_kw);
    f(s.block);
  }
};

// `if cond {} else if cond {} else {}`; the else branch is an `ExprIf` or
// an `ExprBlock`.
struct ExprIf {
  tok::Ident if_kw;
  Box<Expr> cond;
  Block then_branch;
  Opt<tok::Ident> else_kw;
  Box<Expr> else_branch;
  static void each(auto& s, auto&& f) {
    f(s.if_kw);
    f(s.cond);
    f(s.then_branch);
    f(s.else_kw);
    f(s.else_branch);
  }
};

// `let pat = expr` in the condition of `if` or `while`, or in a guard.
struct ExprLet {
  tok::Ident let_kw;
  Box<Pat> pat;
  Op eq;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.let_kw);
    f(s.pat);
    f(s.eq);
    f(s.expr);
  }
};

// `pat if guard => body,`
struct Arm {
  List<Attribute> attrs;
  Box<Pat> pat;
  Opt<tok::Ident> if_kw;
  Box<Expr> guard;
  Op fat_arrow;
  Box<Expr> body;
  Opt<Op> comma;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.pat);
    f(s.if_kw);
    f(s.guard);
    f(s.fat_arrow);
    f(s.body);
    f(s.comma);
  }
};

struct ExprMatch {
  tok::Ident match_kw;
  Box<Expr> expr;
  Delim brace;
  List<Attribute> inner_attrs;
  List<Arm> arms;
  static void each(auto& s, auto&& f) {
    f(s.match_kw);
    f(s.expr);
    f.group(s.brace, [&] {
      f(s.inner_attrs);
      f(s.arms);
    });
  }
};

struct ExprWhile {
  Box<Label> label;
  tok::Ident while_kw;
  Box<Expr> cond;
  Block body;
  static void each(auto& s, auto&& f) {
    f(s.label);
    f(s.while_kw);
    f(s.cond);
    f(s.body);
  }
};

struct ExprLoop {
  Box<Label> label;
  tok::Ident loop_kw;
  Block body;
  static void each(auto& s, auto&& f) {
    f(s.label);
    f(s.loop_kw);
    f(s.body);
  }
};

// `for pat in expr {}`
struct ExprForLoop {
  Box<Label> label;
  tok::Ident for_kw;
  Box<Pat> pat;
  tok::Ident in_kw;
  Box<Expr> expr;
  Block body;
  static void each(auto& s, auto&& f) {
    f(s.label);
    f(s.for_kw);
    f(s.pat);
    f(s.in_kw);
    f(s.expr);
    f(s.body);
  }
};

// `break 'a value`
struct ExprBreak {
  tok::Ident break_kw;
  Opt<Lifetime> label;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.break_kw);
    f(s.label);
    f(s.expr);
  }
};

struct ExprContinue {
  tok::Ident continue_kw;
  Opt<Lifetime> label;
  static void each(auto& s, auto&& f) {
    f(s.continue_kw);
    f(s.label);
  }
};

struct ExprReturn {
  tok::Ident return_kw;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.return_kw);
    f(s.expr);
  }
};

struct ExprYield {
  tok::Ident yield_kw;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.yield_kw);
    f(s.expr);
  }
};

// `pat` or `pat: Type` between a closure's bars.
struct ClosureParam {
  List<Attribute> attrs;
  Box<Pat> pat;
  Opt<Op> colon;
  Box<Type> ty;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.pat);
    f(s.colon);
    f(s.ty);
  }
};

// `async move |a, b: T| -> R { body }`. `||` is held as two bars, each with
// its own span.
struct ExprClosure {
  Opt<tok::Ident> async_kw;
  Opt<tok::Ident> move_kw;
  Op or1;
  Punctuated<ClosureParam> inputs;
  Op or2;
  Box<ReturnType> output;  // absent without `->`
  Box<Expr> body;
  static void each(auto& s, auto&& f) {
    f(s.async_kw);
    f(s.move_kw);
    f(s.or1);
    f(s.inputs);
    f(s.or2);
    f(s.output);
    f(s.body);
  }
};

// `b: 1`, or the shorthand `b` (no colon, no expression).
struct FieldValue {
  List<Attribute> attrs;
  Member member;
  Opt<Op> colon;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.member);
    f(s.colon);
    f(s.expr);
  }
};

// `S { a, b: 1, ..base }`
struct ExprStruct {
  Box<QSelf> qself;  // `<T as Trait>` before `::rest`
  Path path;
  Delim brace;
  Punctuated<FieldValue> fields;
  Opt<Op> dot2;
  Box<Expr> rest;  // absent in `S { a, .. }`
  static void each(auto& s, auto&& f) {
    f(s.qself);
    f(s.path);
    f.group(s.brace, [&] {
      f(s.fields);
      f(s.dot2);
      f(s.rest);
    });
  }
};

struct ExprMacro {
  Macro mac;
  static void each(auto& s, auto&& f) { f(s.mac); }
};

// `_`
struct ExprInfer {
  tok::Ident underscore;
  static void each(auto& s, auto&& f) { f(s.underscore); }
};

// An invisible group holding an expression (an `$e:expr` fragment): one
// operand whatever operators it holds.
struct ExprGroup {
  Delim group;  // delimiter None
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f.group(s.group, [&] { f(s.expr); });
  }
};

KL_SUM(ExprKind, ExprLit, ExprPath, ExprUnary, ExprReference, ExprRawAddr, ExprBinary, ExprAssign,
               ExprRange, ExprCast, ExprTry, ExprCall, ExprMethodCall, ExprField, ExprAwait,
               ExprIndex, ExprParen, ExprTuple, ExprArray, ExprRepeat, ExprBlock, ExprUnsafe,
               ExprAsync, ExprConst, ExprTryBlock, ExprIf, ExprLet, ExprMatch, ExprWhile, ExprLoop,
               ExprForLoop, ExprBreak, ExprContinue, ExprReturn, ExprYield, ExprClosure, ExprStruct,
               ExprMacro, ExprInfer, ExprGroup);

struct Expr {
  ExprKind v;
  List<Attribute> attrs = {};  // outer attributes, printed first
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

}  // namespace kl::syn
