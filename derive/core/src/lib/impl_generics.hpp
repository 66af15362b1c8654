#pragma once
// The item's generic parameters as the implementation restates them, and the
// map that records which type parameters may borrow.
#include <cstddef>
#include <vector>

#include "lib/attrs.hpp"
#include "syntax/tree.hpp"
#include "tokens/token.hpp"
#include "visitor/borrow_param_map.hpp"

namespace kl {

// A parameter the implementation restates: a TypeParam or ConstParam of the
// item, printed without its default and its `kelplend` attributes, or a
// replacement parameter, its name alone.
struct ImplParam {
  syn::NodeId node = syn::no_node;        // no_node: a replacement
  const tok::Ident* replacement = nullptr;  // a replacement's name
  // A may-borrow type parameter: its bounds but `?Sized`, last written first.
  bool may_borrow = false;
};

struct ImplGenerics {
  // Type and const parameters in source order.
  std::vector<ImplParam> params;
  // Their names, in the same order, with their source spans.
  std::vector<tok::Ident> names;
  std::size_t lifetime_count = 0;
};

ImplGenerics impl_generics(const syn::Tree& t, syn::NodeId generics);

// One entry per type parameter among `params`, the list `impl_generics`
// made. A may-borrow parameter (its own `#[kelplend(may_borrow)]`, or its
// name in `listed`) gets the replacement name `<name>KLParamC` at its name's
// span, and its entry in `params` prints without its `?Sized` bounds, the
// others then standing in reverse order.
BorrowParamMap borrow_param_map(const syn::Tree& t, std::vector<ImplParam>& params, const MayBorrowSet& listed);

// The type parameters' names among `params`, in order.
std::vector<tok::Ident> type_param_names(const syn::Tree& t, const std::vector<ImplParam>& params);

// The parameter as the implementation restates it. A type parameter's `:`
// prints only when bounds follow it.
void emit_impl_param(tok::TokenStream& out, const syn::Tree& t, const ImplParam& p);
// Each parameter so, a comma between them.
void emit_impl_params(tok::TokenStream& out, const syn::Tree& t, const std::vector<ImplParam>& params);

// The names, a comma between them: the item's arguments.
void emit_names(tok::TokenStream& out, const std::vector<tok::Ident>& names);

}  // namespace kl
