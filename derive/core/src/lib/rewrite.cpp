#include "lib/rewrite.hpp"

#include <memory>
#include <type_traits>

#include "syntax/parse_back.hpp"
#include "syntax/print.hpp"
#include "syntax/traits.hpp"
#include "tokens/build.hpp"

namespace kl {

namespace {

// Prints a type as the rewriting walks would rewrite it, without building
// the rewritten copy: every lifetime the type holds prints as the given one
// and, with a map, a type path that is exactly a may-borrow parameter prints
// as its replacement. Expressions inside the type (array lengths, const
// arguments) are rare; they are rewritten by the walk itself and printed.
class Restater {
 public:
  Restater(tok::TokenStream& out, const syn::Lifetime& lt, const BorrowParamMap* map)
      : out_(&out), lt_(lt), map_(map) {}

  template <class T>
  void operator()(T&& x) {
    using U = std::remove_cvref_t<T>;
    // Tokens the node's shape adds while printing are prvalues; the walks
    // leave them alone.
    constexpr bool held = std::is_lvalue_reference_v<T>;
    if constexpr (std::is_same_v<U, syn::Lifetime>) {
      const syn::Lifetime& l = held ? lt_ : x;
      out_->push(tok::Punct{'\'', tok::Spacing::Joint, l.apostrophe});
      out_->push(l.ident);
    } else if constexpr (std::is_same_v<U, syn::TypePath>) {
      if (const tok::Ident* r = held ? replacement(x) : nullptr)
        out_->push(*r);
      else
        U::each(x, *this);
    } else if constexpr (std::is_same_v<U, syn::Expr>) {
      emit_rewritten(x);
    } else if constexpr (std::is_same_v<U, syn::Op>) {
      for (std::size_t i = 0; i < x.text.size(); ++i) {
        const auto spacing = i + 1 < x.text.size() ? tok::Spacing::Joint : tok::Spacing::Alone;
        out_->push(tok::Punct{x.text[i], spacing, x.spans[i]});
      }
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
    tok::TokenStream* outer = out_;
    tok::TokenStream contents;
    out_ = &contents;
    inner();
    out_ = outer;
    out_->push(tok::Group{d.delimiter, std::make_shared<const tok::TokenStream>(std::move(contents)),
                          d.span, d.open, d.close});
  }

 private:
  // As `ReplaceLifetimeAndTy::fold_type_path` decides.
  const tok::Ident* replacement(const syn::TypePath& p) const {
    if (!map_ || map_->empty() || p.qself) return nullptr;
    const tok::Ident* id = p.path.single_ident();
    if (!id) return nullptr;
    auto it = map_->find(*id);
    return it != map_->end() && it->second ? &*it->second : nullptr;
  }

  void emit_rewritten(const syn::Expr& e) {
    if (map_) {
      ReplaceLifetimeAndTy r(*map_, lt_);
      syn::emit_node(*out_, r.fold_expr(e));
    } else {
      ReplaceLifetime r(lt_);
      syn::emit_node(*out_, r.fold_expr(e));
    }
  }

  tok::TokenStream* out_;
  const syn::Lifetime& lt_;
  const BorrowParamMap* map_;
};

// Counts the trees a type prints at its top level: a group counts as one,
// its contents not at all. As the restating printer prints a lifetime as two
// trees and a replaced parameter as one, the count holds for both restated
// forms; an expression counts as one, which is what most lengths and const
// arguments print.
class TopLevelCounter {
 public:
  template <class T>
  void operator()(T&& x) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, syn::Lifetime>) {
      count += 2;
    } else if constexpr (std::is_same_v<U, syn::Expr>) {
      ++count;
    } else if constexpr (std::is_same_v<U, syn::Op>) {
      count += x.text.size();
    } else if constexpr (std::is_same_v<U, tok::Ident> || std::is_same_v<U, tok::Literal> ||
                         std::is_same_v<U, tok::Group> || std::is_same_v<U, tok::Punct>) {
      ++count;
    } else if constexpr (std::is_same_v<U, tok::TokenStream>) {
      count += x.size();
    } else if constexpr (std::is_same_v<U, std::monostate>) {
    } else if constexpr (syn::detail::is_optional<U>::value || syn::detail::is_box<U>::value) {
      if (x) (*this)(*x);
    } else if constexpr (syn::detail::is_vector<U>::value) {
      for (const auto& e : x) (*this)(e);
    } else {
      U::each(x, *this);
    }
  }

  template <class F>
  void group(const syn::Delim&, F&&) {
    ++count;
  }

  std::size_t count = 0;
};

}  // namespace

syn::Lifetime custom_lt(std::string_view text) {
  tok::LifetimeTokens lt = tok::make_lifetime(text, tok::Span::call_site());
  return syn::Lifetime{lt.apostrophe.span, std::move(lt.ident)};
}

syn::TypePath ReplaceLifetimeAndTy::fold_type_path(syn::TypePath p) {
  if (!p.qself) {
    if (const tok::Ident* id = p.path.single_ident()) {
      if (auto it = param_map.find(*id); it != param_map.end() && it->second) {
        tok::TokenStream s;
        s.push(*it->second);
        return syn::parse_back_type_path(s);
      }
    }
  }
  walk(p);
  return p;
}

syn::Type replace_lifetime(const syn::Type& ty, syn::Lifetime lt) {
  ReplaceLifetime r(std::move(lt));
  return r.fold_type(ty);
}

syn::Type replace_lifetime_and_type(const syn::Type& ty, syn::Lifetime lt, const BorrowParamMap& map) {
  ReplaceLifetimeAndTy r(map, std::move(lt));
  return r.fold_type(ty);
}

void emit_replace_lifetime(tok::TokenStream& out, const syn::Type& ty, const syn::Lifetime& lt) {
  Restater r(out, lt, nullptr);
  r(ty);
}

void emit_replace_lifetime_and_type(tok::TokenStream& out, const syn::Type& ty, const syn::Lifetime& lt,
                                    const BorrowParamMap& map) {
  Restater r(out, lt, &map);
  r(ty);
}

std::size_t restated_size(const syn::Type& ty) {
  TopLevelCounter c;
  c(ty);
  return c.count;
}

}  // namespace kl
