#include "lib/field_conversion.hpp"

#include <string>

#include "lib/attrs.hpp"
#include "lib/rewrite.hpp"
#include "lib/impl_item.hpp"
#include "syntax/tree_view.hpp"
#include "tokens/build.hpp"
#include "tokens/ident.hpp"
#include "visitor/type_visitor.hpp"
#include "walk/walk.hpp"

namespace kl {

namespace {

// `>>::kelp_lend`
constexpr std::size_t call_trees = 5;
void emit_call(tok::TokenStream& out) {
  tok::emit_punct_pair(out, ">>");
  tok::emit_punct_pair(out, "::");
  tok::emit_word(out, "kelp_lend");
}

// `__binding_<index>` at the call site: the name the pattern binds the
// field to.
tok::Ident binding_name(std::size_t index) { return walk::binding_ident(index, tok::Span::call_site()); }

tok::Group argument_group(std::size_t index) {
  tok::TokenStream arg;
  arg.reserve(1);
  arg.push(binding_name(index));
  return tok::make_group(tok::Delimiter::Parenthesis, std::move(arg));
}

}  // namespace

FieldConversion::FieldConversion(const syn::Tree& t, const BorrowParamMap& params, tok::TokenStream& predicates)
    : tree_(t),
      params_(params),
      predicates_(predicates),
      kl_(custom_lt("'kl")),
      kl_inner_(custom_lt("'kl_inner")) {}

// The target form is the type restated at `'kl`, the source form at
// `'kl_inner` with the may-borrow parameters replaced; both are printed
// straight from the declared type.
void FieldConversion::emit(tok::TokenStream& out, syn::NodeId field, std::size_t index) {
  const Sized* sized = sized_at(index);
  const Decision d = sized && sized->field == field ? sized->decision : decide(field);

  if (d.kind != Decision::Call) return emit_clone_or_copy(out, binding_name(index), d.kind == Decision::Clone);

  // The restated forms make the groups they print alike once.
  const syn::NodeId ty = syn::field_type(tree_, field);
  SharedGroups shared(params_);
  const auto emit_target = [&](tok::TokenStream& s) { emit_replace_lifetime(s, tree_, ty, kl_, &shared); };
  const auto emit_source = [&](tok::TokenStream& s) {
    emit_replace_lifetime_and_type(s, tree_, ty, kl_inner_, params_, &shared);
  };

  if (d.type_param) {
    // `TARGET: kelplend::KelpLend<'kl, SOURCE or TARGET>,`, the tokens the
    // printed predicate node would have.
    emit_target(predicates_);
    tok::emit_punct(predicates_, ':');
    emit_trait_start(predicates_, "'kl");
    if (d.lifetime)
      emit_source(predicates_);
    else
      emit_target(predicates_);
    tok::emit_punct(predicates_, '>');
    tok::emit_punct(predicates_, ',');
  }

  // <TARGET as kelplend::KelpLend<'kl, SOURCE>>::kelp_lend(__binding_N)
  tok::emit_punct(out, '<');
  emit_target(out);
  tok::emit_word(out, "as");
  emit_trait_start(out, "'kl");
  emit_source(out);
  emit_call(out);
  out.push(argument(index));
}

// `(__binding_N)`. Group contents are immutable, so the variants of an enum
// share the groups of their first fields.
const tok::Group& FieldConversion::argument(std::size_t index) {
  if (index >= shared_arguments) {
    scratch_argument_ = argument_group(index);
    return scratch_argument_;
  }
  tok::Group* slot;
  if (index < near_slots) {
    slot = &near_arguments_[index];
  } else {
    // The further slots all at once, the first time one is needed.
    if (far_arguments_.empty()) far_arguments_ = std::vector<tok::Group>(shared_arguments - near_slots);
    slot = &far_arguments_[index - near_slots];
  }
  if (slot->inner().empty()) *slot = argument_group(index);
  return *slot;
}

const FieldConversion::Sized* FieldConversion::sized_at(std::size_t index) const {
  return index < sized_count_ ? &sized_[index] : nullptr;
}

// A marked field is cloned and its type not scanned; a type that mentions
// neither a type parameter nor a lifetime is copied.
FieldConversion::Decision FieldConversion::decide(syn::NodeId field) const {
  if (has_attr(tree_, field, "clone")) return {Decision::Clone, false, false, 0};
  const TypeFacts facts = scan_field_type(tree_, syn::field_type(tree_, field), params_);
  return {facts.type_param || facts.lifetime ? Decision::Call : Decision::Copy, facts.type_param, facts.lifetime,
          facts.restated_trees};
}

std::size_t FieldConversion::size(syn::NodeId field, std::size_t index) {
  if (index == 0) sized_count_ = 0;
  const Decision d = decide(field);
  if (index == sized_count_ && index < sized_slots) {
    sized_[index] = {field, d};
    ++sized_count_;
  }
  switch (d.kind) {
    case Decision::Clone: return 4;  // __binding_N . clone ()
    case Decision::Copy: return 2;   // * __binding_N
    case Decision::Call: break;
  }
  // `<`, `as kelplend::KelpLend<'kl,`, `>>::kelp_lend` and the argument
  // around the two restated forms.
  return 1 + (1 + trait_start_trees) + call_trees + 1 + 2 * d.restated_trees;
}

}  // namespace kl
