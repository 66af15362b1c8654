#include "lib/impl_item.hpp"

#include <utility>

namespace kl {

namespace {

// `Name<'x, A, B` (without the closing `>`).
void emit_item_type(tok::TokenStream& out, const tok::Ident& name, std::optional<tok::LifetimeWord> lifetime,
                    const std::vector<tok::Ident>& names) {
  out.push(name);
  tok::emit_punct(out, '<');
  if (lifetime) {
    tok::emit_lifetime_word(out, *lifetime);
    tok::emit_punct(out, ',');
  }
  emit_names(out, names);
}

}  // namespace

void emit_clone_or_copy(tok::TokenStream& out, tok::Ident x, bool clone) {
  if (!clone) {
    tok::emit_punct(out, '*');
    out.push(std::move(x));
    return;
  }
  out.push(std::move(x));
  tok::emit_punct(out, '.');
  tok::emit_word(out, "clone");
  tok::emit_group(out, tok::Delimiter::Parenthesis, {});
}

void emit_trait_start(tok::TokenStream& out, tok::LifetimeWord lifetime) {
  tok::emit_word(out, "kelplend");
  tok::emit_punct_pair(out, "::");
  tok::emit_word(out, "KelpLend");
  tok::emit_punct(out, '<');
  tok::emit_lifetime_word(out, lifetime);
  tok::emit_punct(out, ',');
}

tok::TokenStream emit_impl_item(ImplItem item) {
  tok::TokenStream out;
  out.reserve(item.reserved);
  tok::emit_word(out, "impl");
  tok::emit_punct(out, '<');
  tok::emit_lifetime_word(out, "'kl");
  tok::emit_punct(out, ',');
  if (item.borrowing) {
    tok::emit_lifetime_word(out, "'kl_inner");
    tok::emit_punct(out, ',');
  }
  emit_impl_params(out, item.tree, item.params);
  tok::emit_punct(out, '>');

  emit_trait_start(out, "'kl");
  emit_item_type(out, item.name, item.source_lifetime, item.source_names);
  tok::emit_punct_pair(out, ">>");

  tok::emit_word(out, "for");
  emit_item_type(out, item.name, item.target_lifetime, item.target_names);
  tok::emit_punct(out, '>');

  tok::emit_word(out, "where");
  item.predicates(out);

  tok::TokenStream method;
  method.reserve(7);
  tok::emit_word(method, "fn");
  tok::emit_word(method, "kelp_lend");
  tok::TokenStream args;
  args.reserve(item.borrowing ? 12 + 2 * item.source_names.size() : 6);
  tok::emit_word(args, "this");
  tok::emit_punct(args, ':');
  tok::emit_punct(args, '&');
  tok::emit_lifetime_word(args, "'kl");
  if (item.borrowing) {
    emit_item_type(args, item.name, item.source_lifetime, item.source_names);
    tok::emit_punct(args, '>');
  } else {
    tok::emit_word(args, "Self");
  }
  tok::emit_group(method, tok::Delimiter::Parenthesis, std::move(args));
  tok::emit_punct_pair(method, "->");
  tok::emit_word(method, "Self");
  tok::emit_group(method, tok::Delimiter::Brace, std::move(item.body));
  tok::emit_group(out, tok::Delimiter::Brace, std::move(method));
  return out;
}

}  // namespace kl
