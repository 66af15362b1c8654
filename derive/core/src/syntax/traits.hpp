/*
 * Compile-time tests that tell a container from a plain node: each primary template answers false
 * and partial specialisations answer true for matching wrappers. Matching is exact, so a const or
 * reference-qualified type answers false unless the caller strips it first.
 */
#pragma once
// Shape tests the generic walks use to descend through containers.
#include <optional>
#include <type_traits>
#include <vector>

#include "syntax/node.hpp"

namespace kl::syn::detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_optional<Opt<T>> : std::true_type {};

template <class T>
struct is_box : std::false_type {};
template <class T>
struct is_box<Box<T>> : std::true_type {};

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
// `List` is matched separately from `std::vector`, so a walk treats both as sequences.
template <class T>
struct is_vector<List<T>> : std::true_type {};

template <class T>
struct is_punctuated : std::false_type {};
template <class T, class P>
struct is_punctuated<Punctuated<T, P>> : std::true_type {};

}  // namespace kl::syn::detail
