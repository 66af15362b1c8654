#include "lib/rewrite.hpp"

#include <type_traits>

#include "syntax/parse_back.hpp"
#include "syntax/print.hpp"
#include "syntax/traits.hpp"
#include "tokens/build.hpp"
#include "tokens/panic.hpp"
#include "visitor/type_visitor.hpp"

namespace kl {

namespace {

// The rarer forms of a field type: arrays (their lengths are expressions),
// function pointers, trait objects, `impl` types, macros; const arguments,
// associated constants and constraints; `Fn(A) -> B` arguments. The walks
// below hand a node holding one on whole to the rewriting walk and print
// what it gives, so that they are stamped out for the common forms only.
template <class N>
constexpr bool handed_on =
    std::is_same_v<N, syn::TypeArray> || std::is_same_v<N, syn::TypeBareFn> ||
    std::is_same_v<N, syn::TypeTraitObject> || std::is_same_v<N, syn::TypeImplTrait> ||
    std::is_same_v<N, syn::TypeMacro> || std::is_same_v<N, syn::ConstArg> ||
    std::is_same_v<N, syn::AssocConst> || std::is_same_v<N, syn::Constraint> ||
    std::is_same_v<N, syn::ParenthesizedArgs>;

template <class A>
struct unboxed {
  using type = A;
};
template <class A>
struct unboxed<syn::Box<A>> {
  using type = A;
};

// Whether the alternative a node holds is one of the forms handed on.
template <class Kind>
bool holds_handed_on(const Kind& k) {
  bool on = false;
  k.visit([&](const auto& alt) { on = handed_on<typename unboxed<std::remove_cvref_t<decltype(alt)>>::type>; });
  return on;
}
bool hands_on(const syn::Type& t) { return holds_handed_on(t.v); }
bool hands_on(const syn::GenericArgument& a) { return holds_handed_on(a.v); }
bool hands_on(const syn::PathSegment& s) { return holds_handed_on(s.args); }
template <class N>
constexpr bool may_hand_on =
    std::is_same_v<N, syn::Type> || std::is_same_v<N, syn::GenericArgument> || std::is_same_v<N, syn::PathSegment>;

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

// Prints a type as the rewriting walks would rewrite it, without building
// the rewritten copy: every lifetime the type holds prints as the given one
// and, with a map, a type path that is exactly a may-borrow parameter prints
// as its replacement.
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
      } else if (!hands_on(x)) {
        U::each(x, *this);
      } else {
        print_handed_on(x);
      }
    } else if constexpr (may_hand_on<U>) {
      if (!hands_on(x))
        U::each(x, *this);
      else
        print_handed_on(x);
    } else if constexpr (handed_on<U>) {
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

// Counts the trees a type prints at its top level: a group counts as one,
// its contents not at all. The rewriting keeps the count (a lifetime prints
// as two trees, a replaced parameter as one, as before), so it holds for both
// restated forms. With a map, the same walk also finds what
// `check_type_for_parameters` finds, at every depth: the read-only walk
// reaches the same nodes, every field of a node in turn, and the rarer forms
// are handed to it whole.
class TypeScan {
 public:
  explicit TypeScan(const BorrowParamMap* map) : map_(map) {}

  template <class T>
  void operator()(T&& x) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, syn::Lifetime>) {
      if (!x.ident.is("static")) facts.lifetime = true;
      count(2);
    } else if constexpr (std::is_same_v<U, syn::TypePath>) {
      if (const tok::Ident* id = map_ && !map_->empty() ? x.path.single_ident() : nullptr) mention(*id);
      U::each(x, *this);
    } else if constexpr (std::is_same_v<U, syn::Type>) {
      if (const tok::Ident* id = plain_type_ident(x)) {
        if (map_ && !map_->empty()) mention(*id);
        count(1);
      } else if (hands_on(x)) {
        hand_on(x);
      } else {
        U::each(x, *this);
      }
    } else if constexpr (may_hand_on<U>) {
      if (hands_on(x))
        hand_on(x);
      else
        U::each(x, *this);
    } else if constexpr (handed_on<U>) {
      panic("a rare type form reached the type scan");
    } else if constexpr (std::is_same_v<U, syn::Op>) {
      count(x.text.size());
    } else if constexpr (std::is_same_v<U, tok::Ident> || std::is_same_v<U, tok::Literal> ||
                         std::is_same_v<U, tok::Group> || std::is_same_v<U, tok::Punct>) {
      count(1);
    } else if constexpr (std::is_same_v<U, tok::TokenStream>) {
      count(x.size());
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
  void group(const syn::Delim&, F&& inner) {
    count(1);
    if (!map_) return;
    ++inside_groups_;
    inner();
    --inside_groups_;
  }

  TypeFacts facts{};

 private:
  void count(std::size_t n) {
    if (inside_groups_ == 0) facts.restated_trees += n;
  }
  void mention(const tok::Ident& id) {
    auto it = map_->find(id);
    if (it == map_->end()) return;
    facts.type_param = true;
    if (it->second) facts.lifetime = true;
  }
  template <class N>
  void hand_on(const N& x) {
    if (inside_groups_ == 0) facts.restated_trees += syn::print(x).size();
    if (!map_) return;
    TypeVisitor v(*map_);
    visit_whole(v, x);
    facts.type_param = facts.type_param || v.saw_type_param;
    facts.lifetime = facts.lifetime || v.saw_lifetime;
  }
  static void visit_whole(TypeVisitor& v, const syn::Type& x) { v.visit_type(x); }
  static void visit_whole(TypeVisitor& v, const syn::GenericArgument& x) { v.visit_generic_argument(x); }
  static void visit_whole(TypeVisitor& v, const syn::PathSegment& x) { v.visit_path_segment(x); }

  const BorrowParamMap* map_;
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
  ReplaceLifetime r(std::move(lt));
  return folded(r, ty);
}

syn::Type replace_lifetime_and_type(const syn::Type& ty, syn::Lifetime lt, const BorrowParamMap& map) {
  ReplaceLifetimeAndTy r(map, std::move(lt));
  return folded(r, ty);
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

std::size_t restated_size(const syn::Type& ty) {
  TypeScan scan(nullptr);
  scan(ty);
  return scan.facts.restated_trees;
}

TypeFacts scan_field_type(const syn::Type& ty, const BorrowParamMap& map) {
  TypeScan scan(&map);
  scan(ty);
  return scan.facts;
}

}  // namespace kl
