#pragma once
// The rarer forms of a field type: arrays (their lengths are expressions),
// function pointers, trait objects, `impl` types, macros; const arguments,
// associated constants and constraints; `Fn(A) -> B` arguments. The type
// scan and the restating printer hand a node holding one on whole to the
// syntax layer's walks, so that their own walks are stamped out for the
// common forms only.
#include <type_traits>

#include "syntax/ty.hpp"

namespace kl::type_forms {

template <class N>
constexpr bool handed_on =
    std::is_same_v<N, syn::TypeArray> || std::is_same_v<N, syn::TypeBareFn> ||
    std::is_same_v<N, syn::TypeTraitObject> || std::is_same_v<N, syn::TypeImplTrait> ||
    std::is_same_v<N, syn::TypeMacro> || std::is_same_v<N, syn::ConstArg> ||
    std::is_same_v<N, syn::AssocConst> || std::is_same_v<N, syn::Constraint> ||
    std::is_same_v<N, syn::ParenthesizedArgs>;

// The nodes whose alternative may be one of the forms handed on.
template <class N>
constexpr bool may_hand_on =
    std::is_same_v<N, syn::Type> || std::is_same_v<N, syn::GenericArgument> || std::is_same_v<N, syn::PathSegment>;

namespace detail {
template <class A>
struct unboxed {
  using type = A;
};
template <class A>
struct unboxed<syn::Box<A>> {
  using type = A;
};

template <class Kind>
bool holds_handed_on(const Kind& k) {
  bool on = false;
  k.visit([&](const auto& alt) { on = handed_on<typename unboxed<std::remove_cvref_t<decltype(alt)>>::type>; });
  return on;
}
}  // namespace detail

// Whether the alternative a node holds is one of the forms handed on.
inline bool hands_on(const syn::Type& t) { return detail::holds_handed_on(t.v); }
inline bool hands_on(const syn::GenericArgument& a) { return detail::holds_handed_on(a.v); }
inline bool hands_on(const syn::PathSegment& s) { return detail::holds_handed_on(s.args); }

}  // namespace kl::type_forms
