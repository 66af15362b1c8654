#include "lib/trait_path.hpp"

namespace kl {

void emit_trait_start(tok::TokenStream& out, tok::LifetimeWord lifetime) {
  tok::emit_word(out, "kelplend");
  tok::emit_punct_pair(out, "::");
  tok::emit_word(out, "KelpLend");
  tok::emit_punct(out, '<');
  tok::emit_lifetime_word(out, lifetime);
  tok::emit_punct(out, ',');
}

}  // namespace kl
