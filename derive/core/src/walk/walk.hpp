#pragma once
// The variant walk: one uniform view of the item's body. A struct is one
// entry, an enum one entry per variant; every field has a binding named
// `__binding_<index>`, counted from 0 within its entry. From it come the
// match arms, whose patterns bind every field by reference, and the
// constructor expressions that rebuild an entry from one value per field.
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "syntax/result.hpp"
#include "syntax/tree.hpp"
#include "syntax/tree_view.hpp"
#include "tokens/token.hpp"

namespace kl::walk {

// How an entry's fields are written: `{ a: A }`, `(A)`, or none at all.
enum class FieldShape { Named, Tuple, Unit };

struct FieldBinding {
  syn::NodeId field;  // a Field record of the item's tree
  std::size_t index;
  // Call-site name resolution, located at the field's first token.
  tok::Ident binding_name;
};

// One entry, referring into the item.
struct VariantEntry {
  const syn::Tree* tree;
  const tok::Ident* enclosing_name;  // the enum's name; null for a struct
  const tok::Ident* entry_name;      // the variant's name, or the struct's
  FieldShape shape;
  syn::NodeId fields;  // its FieldsNamed or FieldsUnnamed; no_node for a unit entry
  std::size_t field_count;
};

// A struct or an enum, whose entries the walk forms one by one as it goes.
// Refers into the item it was built from and must not outlive it.
struct ItemStructure {
  DeriveItem item;
};

// Refuses a union.
syn::Result<ItemStructure> build_item_structure(const DeriveItem& item);
// The same refusal, without building anything.
syn::Status check_walkable(const DeriveItem& item);

// `__binding_<index>`, the index in decimal: the name of a field's binding,
// which anything that knows the index can form.
tok::Ident binding_ident(std::size_t index, tok::Span span);

// `list_variants`, `list_bindings`, `binding_field`, `variant_pattern`,
// `emit_match_arms` and `construct_variant` are in the tools' library
// (walk_general.cpp), not the derive's, which emits `emit_rebuilding_arms`.

// The entries, in order, made on each call.
std::vector<VariantEntry> list_variants(const ItemStructure& s);
// Binding k stands for field k, in declaration order. Made on each call;
// the walk's own emitters form the bindings field by field instead.
std::vector<FieldBinding> list_bindings(const VariantEntry& v);
syn::NodeId binding_field(const FieldBinding& b);

// `Enum::Variant { a: ref __binding_0, }`, `Name(ref __binding_0,)`, `Name`.
tok::TokenStream variant_pattern(const VariantEntry& v);

// A callable borrowed for the length of a call: a pointer to it and one to a
// function that calls it. Cheaper than std::function, and never allocates.
template <class Sig>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F, std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
                                          std::is_invocable_r_v<R, F&, Args...>,
                                      int> = 0>
  FunctionRef(F&& f)  // NOLINT: converts like a callable
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

// Whether some field of some entry satisfies `pred`, fields in order, without
// building the structure; none for a union.
bool any_field(const DeriveItem& item, FunctionRef<bool(syn::NodeId)> pred);

// The body of one entry's arm. Called once per entry, in order.
using BodyProducer = FunctionRef<tok::TokenStream(const VariantEntry&)>;
// The value of one field, given its Field record and its index. Called
// once per field, in order.
using FieldProducer = FunctionRef<tok::TokenStream(syn::NodeId, std::size_t)>;
// As `FieldProducer`, appending the value to the stream it is given.
using FieldEmitter = FunctionRef<void(tok::TokenStream&, syn::NodeId, std::size_t)>;
// How many trees the emitter will append for a field and its index, so that
// the constructor is reserved once. Called for the first fields of an entry,
// in order, before any value is emitted; the rest are estimated from them.
using FieldSize = FunctionRef<std::size_t(syn::NodeId, std::size_t)>;

// `pattern => { body }` for every entry, without separators.
tok::TokenStream emit_match_arms(const ItemStructure& s, BodyProducer body);

// `pattern => { constructor }` for every entry: `emit_match_arms` with
// bodies `construct_variant(v, ...)` of the values `field` emits, each
// field visited once for its binding and its value together; `size` reserves
// each constructor.
tok::TokenStream emit_rebuilding_arms(const ItemStructure& s, FieldEmitter field, FieldSize size);

// `Enum::Variant { a: E0, }`, `Name(E0,)`, `Name`.
tok::TokenStream construct_variant(const VariantEntry& v, FieldProducer field);

}  // namespace kl::walk
