#pragma once
// The start of the trait's path with its lifetime argument, as every
// generated mention of the trait begins.
#include <cstddef>

#include "tokens/build.hpp"
#include "tokens/token.hpp"

namespace kl {

// `kelplend::KelpLend<LIFETIME,`
inline constexpr std::size_t trait_start_trees = 8;
void emit_trait_start(tok::TokenStream& out, tok::LifetimeWord lifetime);

}  // namespace kl
