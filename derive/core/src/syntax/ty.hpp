#pragma once
// Every Rust type form.
#include <optional>
#include <variant>

#include "syntax/attr.hpp"
#include "syntax/generics.hpp"
#include "syntax/mac.hpp"
#include "syntax/node.hpp"
#include "syntax/sum.hpp"
#include "syntax/path.hpp"

namespace kl::syn {

struct TypePath {
  Box<QSelf> qself;
  Path path;
  static void each(auto& s, auto&& f) {
    f(s.qself);
    f(s.path);
  }
};

// `&'a mut T`
struct TypeReference {
  Op amp;
  Opt<Lifetime> lifetime;
  Opt<tok::Ident> mut_kw;
  Box<Type> elem;
  static void each(auto& s, auto&& f) {
    f(s.amp);
    f(s.lifetime);
    f(s.mut_kw);
    f(s.elem);
  }
};

// `*const T`, `*mut T`
struct TypePtr {
  Op star;
  tok::Ident const_or_mut;
  Box<Type> elem;
  static void each(auto& s, auto&& f) {
    f(s.star);
    f(s.const_or_mut);
    f(s.elem);
  }
};

struct TypeSlice {
  Delim bracket;
  Box<Type> elem;
  static void each(auto& s, auto&& f) {
    f.group(s.bracket, [&] { f(s.elem); });
  }
};

struct TypeArray {
  Delim bracket;
  Box<Type> elem;
  Op semi;
  Box<Expr> len;
  static void each(auto& s, auto&& f) {
    f.group(s.bracket, [&] {
      f(s.elem);
      f(s.semi);
      f(s.len);
    });
  }
};

struct TypeTuple {
  Delim paren;
  Punctuated<Type> elems;
  static void each(auto& s, auto&& f) {
    f.group(s.paren, [&] { f(s.elems); });
  }
};

struct TypeParen {
  Delim paren;
  Box<Type> elem;
  static void each(auto& s, auto&& f) {
    f.group(s.paren, [&] { f(s.elem); });
  }
};

// `extern "C"`
struct Abi {
  tok::Ident extern_kw;
  Opt<tok::Literal> name;
  Groups groups;  // a literal fragment's, around the name
  static void each(auto& s, auto&& f) {
    f(s.extern_kw);
    each_in_groups(s.groups, f, [&] { f(s.name); });
  }
};

// `name: Type` or `Type` in a function pointer's parameter list.
struct BareFnArg {
  List<Attribute> attrs;
  Opt<tok::Ident> name;  // an identifier or `_`
  Opt<Op> colon;
  Box<Type> ty;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.name);
    f(s.colon);
    f(s.ty);
  }
};

// `...` (optionally `name: ...`) at the end of a function pointer's parameters.
struct BareVariadic {
  List<Attribute> attrs;
  Opt<tok::Ident> name;
  Opt<Op> colon;
  Op dots;
  Opt<Op> comma;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.name);
    f(s.colon);
    f(s.dots);
    f(s.comma);
  }
};

// `for<'a> unsafe extern "C" fn(A, B, ...) -> R`
struct TypeBareFn {
  Opt<BoundLifetimes> lifetimes;
  Opt<tok::Ident> unsafe_kw;
  Opt<Abi> abi;
  tok::Ident fn_kw;
  Delim paren;
  Punctuated<BareFnArg> inputs;
  Opt<BareVariadic> variadic;
  ReturnType output;
  static void each(auto& s, auto&& f) {
    f(s.lifetimes);
    f(s.unsafe_kw);
    f(s.abi);
    f(s.fn_kw);
    f.group(s.paren, [&] {
      f(s.inputs);
      f(s.variadic);
    });
    f(s.output);
  }
};

// `dyn A + B`, or a bare trait object without `dyn`.
struct TypeTraitObject {
  Opt<tok::Ident> dyn_kw;
  Punctuated<TypeParamBound> bounds;  // separated by `+`
  static void each(auto& s, auto&& f) {
    f(s.dyn_kw);
    f(s.bounds);
  }
};

struct TypeImplTrait {
  tok::Ident impl_kw;
  Punctuated<TypeParamBound> bounds;
  static void each(auto& s, auto&& f) {
    f(s.impl_kw);
    f(s.bounds);
  }
};

struct TypeNever {
  Op bang;
  static void each(auto& s, auto&& f) { f(s.bang); }
};

struct TypeInfer {
  tok::Ident underscore;
  static void each(auto& s, auto&& f) { f(s.underscore); }
};

// `path!(...)` in type position; its tokens are not looked into.
struct TypeMacro {
  Macro mac;
  static void each(auto& s, auto&& f) { f(s.mac); }
};

// An invisible group holding a type (a `$t:ty` fragment).
struct TypeGroup {
  Delim group;  // delimiter None
  Box<Type> elem;
  static void each(auto& s, auto&& f) {
    f.group(s.group, [&] { f(s.elem); });
  }
};

// Function pointers and macros are rare and large: boxed.
KL_SUM(TypeKind, TypePath, TypeReference, TypePtr, TypeSlice, TypeArray, TypeTuple, TypeParen, Box<TypeBareFn>, TypeTraitObject, TypeImplTrait, TypeNever, TypeInfer, Box<TypeMacro>, TypeGroup);

struct Type {
  TypeKind v;
  static void each(auto& s, auto&& f) {
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

}  // namespace kl::syn
