#pragma once
// Restating a field type of the flat tree at another lifetime: every
// lifetime replaced by one given lifetime and, for the source side, every
// may-borrow type parameter replaced by its replacement name. The type's
// tokens are printed with the replacements put in at their nodes: the tree
// is never copied nor changed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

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

  // The replacement name of a TypePath that is exactly a may-borrow
  // parameter of `map`, or null.
  static const tok::Ident* replacement_name(const syn::Tree& t, syn::NodeId type_path, const BorrowParamMap& map);

  // The map of the replaced type parameters: null for none.
  const BorrowParamMap* map() const { return map_; }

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

// The groups the restated forms of one field type can share. A group whose
// contents hold no lifetime and no may-borrow parameter of `map` prints
// alike at any lifetime, with the replacements or without, so the
// restatements of one type make it once. A few are kept; further groups
// are made each time.
class SharedGroups {
 public:
  explicit SharedGroups(const BorrowParamMap& map) : map_(map) {}
  SharedGroups(const SharedGroups&) = delete;
  SharedGroups& operator=(const SharedGroups&) = delete;

  const BorrowParamMap& map() const { return map_; }
  // The group made for the group opening at entry `open`, or null.
  const tok::Group* find(std::uint32_t open) const;
  void add(std::uint32_t open, const tok::Group& g);

 private:
  static constexpr std::size_t capacity = 4;
  const BorrowParamMap& map_;
  std::array<std::uint32_t, capacity> opens_{};
  std::array<std::optional<tok::Group>, capacity> groups_;  // made as they come
  std::size_t size_ = 0;
};

// Appends the type node `ty` printed under `rule`. An item statement's
// tokens (in a block of an array length) are kept as written, lifetimes
// included. Restatements of one type may share `shared`, whose map is the
// one the type is restated with.
void emit_restated(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const ReplaceLifetime& rule,
                   SharedGroups* shared = nullptr);

// Appends `ty` with every lifetime written in it as `lt` (the rule of
// `ReplaceLifetime`) and, with `map`, each type path that is exactly a
// may-borrow parameter as its replacement name (that of
// `ReplaceLifetimeAndTy`).
void emit_replace_lifetime(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                           SharedGroups* shared = nullptr);
void emit_replace_lifetime_and_type(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                                    const BorrowParamMap& map, SharedGroups* shared = nullptr);

// The same tokens as a stream of their own, in the tools' library
// (lib_general.cpp).
tok::TokenStream replace_lifetime(const syn::Tree& t, syn::NodeId ty, const Lifetime& lt);
tok::TokenStream replace_lifetime_and_type(const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                                           const BorrowParamMap& map);

}  // namespace kl
