#pragma once
// The start of the trait's path with its lifetime argument, as every
// generated mention of the trait begins.
#include <cstddef>

#include "lib/spelled.hpp"

namespace kl {

// `kelplend::KelpLend<LIFETIME,`, at either lifetime.
inline constexpr std::size_t trait_start_trees = 8;
inline constexpr Spelled trait_start_kl = "kelplend :: KelpLend < 'kl ,";
inline constexpr Spelled trait_start_kl_inner = "kelplend :: KelpLend < 'kl_inner ,";

}  // namespace kl
