#pragma once
// Restating a field type at another lifetime: every lifetime replaced by one
// given lifetime and, for the source side, every may-borrow type parameter
// replaced by its replacement name. The type handed in is never changed.
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "syntax/fold.hpp"
#include "tokens/build.hpp"
#include "visitor/borrow_param_map.hpp"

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

// The rewritten copies: what `emit_replace_lifetime` and
// `emit_replace_lifetime_and_type` print, parsed back. The restating printer
// below is the one rewriter; the two walks above are its rule, and rewrite
// the rarer forms for it.
syn::Type replace_lifetime(const syn::Type& ty, syn::Lifetime lt);
syn::Type replace_lifetime_and_type(const syn::Type& ty, syn::Lifetime lt, const BorrowParamMap& map);

// The groups the restated forms of one field type can share. A group whose
// contents hold no lifetime, no may-borrow parameter of `map` and none of
// the rarer forms prints alike at any lifetime, with the replacements or
// without, so the restatements of one type make it once. A few are kept;
// further groups are made each time.
class SharedGroups {
 public:
  explicit SharedGroups(const BorrowParamMap& map) : map_(map) {}
  SharedGroups(const SharedGroups&) = delete;
  SharedGroups& operator=(const SharedGroups&) = delete;

  const BorrowParamMap& map() const { return map_; }
  // The group made for the node's delimiter `d`, or null.
  const tok::Group* find(const syn::Delim& d) const;
  void add(const syn::Delim& d, const tok::Group& g);

 private:
  static constexpr std::size_t capacity = 4;
  const BorrowParamMap& map_;
  std::array<const syn::Delim*, capacity> delims_{};
  std::array<std::optional<tok::Group>, capacity> groups_;  // made as they come
  std::size_t size_ = 0;
};

// Appends `ty` with every lifetime written in it as `lt` (the rule of
// `ReplaceLifetime`) and, with `map`, each type path that is exactly a
// may-borrow parameter as its replacement name (that of
// `ReplaceLifetimeAndTy`), without making the rewritten copy. Restatements of
// one type may share `shared`, whose map is the one the type is restated with.
void emit_replace_lifetime(tok::TokenStream& out, const syn::Type& ty, const syn::Lifetime& lt,
                           SharedGroups* shared = nullptr);
void emit_replace_lifetime_and_type(tok::TokenStream& out, const syn::Type& ty, const syn::Lifetime& lt,
                                    const BorrowParamMap& map, SharedGroups* shared = nullptr);

}  // namespace kl
