#include "lib/rewrite.hpp"

#include <type_traits>

#include "syntax/parse_back.hpp"
#include "syntax/print.hpp"
#include "syntax/traits.hpp"
#include "tokens/build.hpp"
#include "tokens/panic.hpp"
#include "visitor/type_forms.hpp"
#include "visitor/type_visitor.hpp"

namespace kl {

namespace {

// A rewritten copy of a node.
syn::Type folded(syn::Fold& f, syn::Type n) {
  f.fold_type(n);
  return n;
}
syn::GenericArgument folded(syn::Fold& f, syn::GenericArgument n) {
  f.fold_generic_argument(n);
  return n;
}
syn::PathSegment folded(syn::Fold& f, syn::PathSegment n) {
  f.fold_path_segment(n);
  return n;
}

// The replacement name of a type path that is exactly a may-borrow
// parameter, or null.
const tok::Ident* replacement_name(const syn::TypePath& p, const BorrowParamMap& map) {
  if (p.qself) return nullptr;
  const tok::Ident* id = p.path.single_ident();
  if (!id) return nullptr;
  auto it = map.find(*id);
  return it != map.end() && it->second ? &*it->second : nullptr;
}

// The rewriter: prints a type as the rewriting walks rewrite it, without
// building the rewritten copy. Every lifetime the type holds prints as the
// given one and, with a map, a type path that is exactly a may-borrow
// parameter prints as its replacement (`replacement_name`, the walks' rule);
// a node holding one of the rarer forms is rewritten by the walks and
// printed.
class Restater {
 public:
  Restater(tok::TokenStream& out, const syn::Lifetime& lt, const BorrowParamMap* map, SharedGroups* shared)
      : out_(&out), lt_(lt), map_(map), shared_(shared) {}

  template <class T>
  void operator()(T&& x) {
    using U = std::remove_cvref_t<T>;
    // Tokens the node's shape adds while printing are prvalues; the walks
    // leave them alone.
    constexpr bool held = std::is_lvalue_reference_v<T>;
    if constexpr (std::is_same_v<U, syn::Lifetime>) {
      if (held) ++changes_;
      syn::emit_lifetime(*out_, held ? lt_ : x);
    } else if constexpr (std::is_same_v<U, syn::TypePath>) {
      if (const tok::Ident* r = held ? replaced(x) : nullptr)
        out_->push(*r);
      else
        U::each(x, *this);
    } else if constexpr (std::is_same_v<U, syn::Type>) {
      // A plain type prints its name or its replacement, without the walk.
      if (const tok::Ident* id = plain_type_ident(x)) {
        const tok::Ident* r = held ? replaced(get<syn::TypePath>(x.v)) : nullptr;
        out_->push(r ? *r : *id);
      } else if (!type_forms::hands_on(x)) {
        U::each(x, *this);
      } else {
        print_handed_on(x);
      }
    } else if constexpr (type_forms::may_hand_on<U>) {
      if (!type_forms::hands_on(x))
        U::each(x, *this);
      else
        print_handed_on(x);
    } else if constexpr (type_forms::handed_on<U>) {
      panic("a rare type form reached the restating printer");
    } else if constexpr (std::is_same_v<U, syn::Op>) {
      // Most operators in types are one character: `&`, `<`, `,`, `>`.
      if (x.text.size() == 1)
        out_->push(tok::Punct{x.text[0], tok::Spacing::Alone, x.spans[0]});
      else
        syn::emit_op(*out_, x);
    } else if constexpr (std::is_same_v<U, tok::Ident> || std::is_same_v<U, tok::Literal> ||
                         std::is_same_v<U, tok::Group> || std::is_same_v<U, tok::Punct>) {
      out_->push(x);
    } else if constexpr (std::is_same_v<U, tok::TokenStream>) {
      out_->append(x);
    } else if constexpr (std::is_same_v<U, std::monostate>) {
    } else if constexpr (syn::detail::is_optional<U>::value || syn::detail::is_box<U>::value) {
      if (x) (*this)(*x);
    } else if constexpr (syn::detail::is_vector<U>::value) {
      for (const auto& e : x) (*this)(e);
    } else {
      static_assert(syn::is_node_v<U> || syn::detail::is_punctuated<U>::value, "not printable");
      U::each(x, *this);
    }
  }

  template <class F>
  void group(const syn::Delim& d, F&& inner) {
    if (const tok::Group* made = shared_ ? shared_->find(d) : nullptr) {
      out_->push(*made);
      return;
    }
    const std::size_t changes_before = changes_;
    tok::TokenStream* outer = out_;
    tok::TokenStream contents;
    out_ = &contents;
    ++inside_groups_;
    inner();
    --inside_groups_;
    out_ = outer;
    // The group takes the contents' block as it is.
    tok::Group g{d.delimiter, std::move(contents), d.span, d.open, d.close};
    if (shared_ && changes_ == changes_before) shared_->add(d, g);
    out_->push(std::move(g));
  }

 private:
  const tok::Ident* replacement(const syn::TypePath& p) const {
    return map_ && !map_->empty() ? replacement_name(p, *map_) : nullptr;
  }
  // The replacement, counting a path inside a group that is replaced in
  // some restatement of the type as a change.
  const tok::Ident* replaced(const syn::TypePath& p) {
    const tok::Ident* r = replacement(p);
    if (r || (inside_groups_ > 0 && shared_ && !shared_->map().empty() && replacement_name(p, shared_->map())))
      ++changes_;
    return r;
  }

  // A node holding one of the rarer forms: rewritten by the walk, printed.
  template <class N>
  void print_handed_on(const N& x) {
    ++changes_;
    if (map_) {
      ReplaceLifetimeAndTy r(*map_, lt_);
      syn::emit_node(*out_, folded(r, x));
    } else {
      ReplaceLifetime r(lt_);
      syn::emit_node(*out_, folded(r, x));
    }
  }

  tok::TokenStream* out_;
  const syn::Lifetime& lt_;
  const BorrowParamMap* map_;
  SharedGroups* shared_;
  std::size_t changes_ = 0;  // lifetimes, replacements and rarer forms printed so far
  std::size_t inside_groups_ = 0;
};

}  // namespace

syn::Lifetime custom_lt(tok::LifetimeWord word) {
  return syn::Lifetime{tok::Span::call_site(), tok::Ident{word.text().substr(1), false, tok::Span::call_site()}};
}

void ReplaceLifetimeAndTy::fold_type_path(syn::TypePath& p) {
  if (const tok::Ident* r = replacement_name(p, param_map)) {
    tok::TokenStream s;
    s.reserve(1);
    s.push(*r);
    p = syn::parse_back_type_path(s);
    return;
  }
  walk(p);
}

syn::Type replace_lifetime(const syn::Type& ty, syn::Lifetime lt) {
  tok::TokenStream s;
  emit_replace_lifetime(s, ty, lt);
  return syn::parse_back_type(s);
}

syn::Type replace_lifetime_and_type(const syn::Type& ty, syn::Lifetime lt, const BorrowParamMap& map) {
  tok::TokenStream s;
  emit_replace_lifetime_and_type(s, ty, lt, map);
  return syn::parse_back_type(s);
}

const tok::Group* SharedGroups::find(const syn::Delim& d) const {
  for (std::size_t i = 0; i < size_; ++i)
    if (delims_[i] == &d) return &*groups_[i];
  return nullptr;
}

void SharedGroups::add(const syn::Delim& d, const tok::Group& g) {
  if (size_ == capacity) return;
  delims_[size_] = &d;
  groups_[size_].emplace(g);
  ++size_;
}

void emit_replace_lifetime(tok::TokenStream& out, const syn::Type& ty, const syn::Lifetime& lt,
                           SharedGroups* shared) {
  Restater r(out, lt, nullptr, shared);
  r(ty);
}

void emit_replace_lifetime_and_type(tok::TokenStream& out, const syn::Type& ty, const syn::Lifetime& lt,
                                    const BorrowParamMap& map, SharedGroups* shared) {
  Restater r(out, lt, &map, shared);
  r(ty);
}

}  // namespace kl
