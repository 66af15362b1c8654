// The generators' pieces as streams of their own, which the derive does not
// use (tests and tools link them).
#include "lib/field_conversion.hpp"
#include "lib/rewrite.hpp"

namespace kl {

tok::TokenStream replace_lifetime(const syn::Tree& t, syn::NodeId ty, const Lifetime& lt) {
  tok::TokenStream out;
  emit_replace_lifetime(out, t, ty, lt);
  return out;
}

tok::TokenStream replace_lifetime_and_type(const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                                           const BorrowParamMap& map) {
  tok::TokenStream out;
  emit_replace_lifetime_and_type(out, t, ty, lt, map);
  return out;
}

tok::TokenStream convert_field(const syn::Tree& t, syn::NodeId field, std::size_t index,
                               const BorrowParamMap& params, tok::TokenStream& predicates) {
  tok::TokenStream out;
  FieldConversion(t, params, predicates).emit(out, field, index);
  return out;
}

}  // namespace kl
