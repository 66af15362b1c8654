#pragma once
// The value of one field in the borrowing implementation, built from the
// source field bound by reference as `__binding_<index>`: a clone, a copy out
// of the reference, or a call of `KelpLend::kelp_lend`. A field whose type
// mentions a type parameter adds the where-predicate that call needs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "lib/rewrite.hpp"
#include "syntax/tree.hpp"
#include "tokens/token.hpp"
#include "visitor/borrow_param_map.hpp"

namespace kl {

// The conversions of one derive: the map, the where-predicates they append
// to (each predicate's tokens and a comma), and the two lifetimes, made once.
class FieldConversion {
 public:
  // Converts fields of the tree `t`.
  FieldConversion(const syn::Tree& t, const BorrowParamMap& params, tok::TokenStream& predicates);

  // Appends the value of the Field `field` to `out`.
  void emit(tok::TokenStream& out, syn::NodeId field, std::size_t index);
  // How many trees `emit` appends for `field` (a size for reserving). The
  // first fields of a variant are sized in order before they are emitted,
  // and `emit` reuses what sizing decided; it decides for the others.
  std::size_t size(syn::NodeId field, std::size_t index);

 private:
  const syn::Tree& tree_;
  const BorrowParamMap& params_;
  tok::TokenStream& predicates_;
  Lifetime kl_;
  Lifetime kl_inner_;
  tok::Group scratch_argument_;

  // How a field is converted: cloned, copied, or through the trait, with
  // the scan of its type.
  struct Decision {
    enum Kind : std::uint8_t { Clone, Copy, Call } kind;
    bool type_param;
    bool lifetime;
    std::size_t restated_trees;  // of the type, when not cloned
  };
  Decision decide(syn::NodeId field) const;
  // By field index: the field of that index in the entry sized last and its
  // decision, for as many first fields as the walk sizes (16); a field
  // sized past them is decided again when emitted.
  struct Sized {
    syn::NodeId field = syn::no_node;
    Decision decision{};
  };
  static constexpr std::size_t sized_slots = 16;
  std::array<Sized, sized_slots> sized_;
  std::size_t sized_count_ = 0;  // fields sized for the entry sized last
  // The shared `(__binding_N)` of the first `shared_arguments` indices, once
  // made (empty until then), in place for the first `near_slots` (most
  // entries have no more fields).
  static constexpr std::size_t near_slots = 8;
  static constexpr std::size_t shared_arguments = 64;
  std::array<tok::Group, near_slots> near_arguments_;
  std::vector<tok::Group> far_arguments_;

  const tok::Group& argument(std::size_t index);
  const Sized* sized_at(std::size_t index) const;
};

// One field's value as a stream of its own, in the tools' library
// (lib_general.cpp).
tok::TokenStream convert_field(const syn::Tree& t, syn::NodeId field, std::size_t index,
                               const BorrowParamMap& params, tok::TokenStream& predicates);

}  // namespace kl
