#pragma once
// Restating a field type of the flat tree at another lifetime: every
// lifetime replaced by one given lifetime and, for the source side, every
// may-borrow type parameter replaced by its replacement name. The type's
// tokens are printed with the replacements put in at their nodes: the tree
// is never copied nor changed.
#include "syntax/tree.hpp"
#include "tokens/build.hpp"
#include "visitor/borrow_param_map.hpp"

namespace kl {

// A lifetime printed in place of the written ones: the apostrophe's span
// and the name without the apostrophe.
struct Lifetime {
  tok::Span apostrophe;
  tok::Ident ident;
};

// A lifetime of the core's own (`'kl`), apostrophe and name at the call site.
Lifetime custom_lt(tok::LifetimeWord word);

// The rewriting rule: every written lifetime, `'static` and `for<...>`
// binders included, becomes `new_lifetime` with its spans. Elided lifetimes
// stay elided. Holds the lifetime by reference.
class ReplaceLifetime {
 public:
  explicit ReplaceLifetime(const Lifetime& lt) : new_lifetime(lt) {}

  // What node `n` prints as under the rule, appended to `out`; false, with
  // nothing appended, for a node the rule keeps.
  bool replace(tok::TokenStream& out, const syn::Tree& t, syn::NodeId n) const;

  // Whether the rule replaces type paths as well as lifetimes.
  bool replaces_paths() const { return map_ != nullptr && !map_->empty(); }

  const Lifetime& new_lifetime;

 protected:
  ReplaceLifetime(const Lifetime& lt, const BorrowParamMap& map) : new_lifetime(lt), map_(&map) {}

 private:
  const BorrowParamMap* map_ = nullptr;
};

// As `ReplaceLifetime`, and a type path that is exactly a may-borrow type
// parameter becomes its replacement name, with the replacement's span.
class ReplaceLifetimeAndTy : public ReplaceLifetime {
 public:
  ReplaceLifetimeAndTy(const BorrowParamMap& map, const Lifetime& lt) : ReplaceLifetime(lt, map) {}
};

// Appends the type node `ty` printed under `rule`.
void emit_restated(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const ReplaceLifetime& rule);

// Appends `ty` with every lifetime written in it as `lt` (the rule of
// `ReplaceLifetime`) and, with `map`, each type path that is exactly a
// may-borrow parameter as its replacement name (that of
// `ReplaceLifetimeAndTy`).
void emit_replace_lifetime(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const Lifetime& lt);
void emit_replace_lifetime_and_type(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                                    const BorrowParamMap& map);

// The same tokens as a stream of their own.
tok::TokenStream replace_lifetime(const syn::Tree& t, syn::NodeId ty, const Lifetime& lt);
tok::TokenStream replace_lifetime_and_type(const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                                           const BorrowParamMap& map);

}  // namespace kl
