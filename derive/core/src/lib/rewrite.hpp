#pragma once
// Restating a field type at another lifetime: every lifetime replaced by one
// given lifetime and, for the source side, every may-borrow type parameter
// replaced by its replacement name. The type handed in is never changed.
#include <cstddef>
#include <utility>

#include "lib/borrow_param_map.hpp"
#include "syntax/fold.hpp"
#include "tokens/build.hpp"

namespace kl {

// A lifetime of the core's own (`'kl`), apostrophe and name at the call site.
syn::Lifetime custom_lt(tok::LifetimeWord word);

// Every written lifetime, `'static` and `for<...>` binders included, becomes
// `new_lifetime` with its spans. Elided lifetimes stay elided.
class ReplaceLifetime : public syn::Fold {
 public:
  explicit ReplaceLifetime(syn::Lifetime lt) : new_lifetime(std::move(lt)) {}

  void fold_lifetime(syn::Lifetime& l) override { l = new_lifetime; }

  syn::Lifetime new_lifetime;
};

// As `ReplaceLifetime`, and a type path that is exactly a may-borrow type
// parameter becomes its replacement name, with the replacement's span.
class ReplaceLifetimeAndTy : public syn::Fold {
 public:
  ReplaceLifetimeAndTy(const BorrowParamMap& map, syn::Lifetime lt)
      : param_map(map), new_lifetime(std::move(lt)) {}

  void fold_lifetime(syn::Lifetime& l) override { l = new_lifetime; }
  void fold_type_path(syn::TypePath& p) override;

  const BorrowParamMap& param_map;
  syn::Lifetime new_lifetime;
};

syn::Type replace_lifetime(const syn::Type& ty, syn::Lifetime lt);
syn::Type replace_lifetime_and_type(const syn::Type& ty, syn::Lifetime lt, const BorrowParamMap& map);

// The printed tokens of `replace_lifetime(ty, lt)` and of
// `replace_lifetime_and_type(ty, lt, map)`, appended to `out` without making
// the rewritten copy.
void emit_replace_lifetime(tok::TokenStream& out, const syn::Type& ty, const syn::Lifetime& lt);
void emit_replace_lifetime_and_type(tok::TokenStream& out, const syn::Type& ty, const syn::Lifetime& lt,
                                    const BorrowParamMap& map);

// How many trees those two append, exactly unless the type holds an
// expression (array lengths, const arguments): a size for reserving.
std::size_t restated_size(const syn::Type& ty);

// `check_type_for_parameters` and `restated_size` of a field type, from one
// walk.
struct TypeFacts {
  bool type_param;  // mentions a type parameter
  bool lifetime;    // mentions a lifetime other than `'static`, or a may-borrow parameter
  std::size_t restated_trees;
};
TypeFacts scan_field_type(const syn::Type& ty, const BorrowParamMap& map);

}  // namespace kl
