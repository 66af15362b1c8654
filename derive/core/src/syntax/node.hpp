#pragma once
// Building blocks shared by every node family: punctuation tokens with one
// span per character, lifetimes, delimited parts, owning boxes and separated
// lists. Every node type declares its fields once, in source order, through
// `static void each(auto& self, auto&& f)`; printing, dumping and both walks
// are derived from that one declaration.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "syntax/list.hpp"
#include "syntax/nodes.hpp"
#include "syntax/opt.hpp"
#include "tokens/token.hpp"

namespace kl::syn {

using tok::Span;

// A punctuation token of one to three characters. `text` points into the
// static operator table; every character keeps its own span.
struct Op {
  std::string_view text;
  std::array<Span, 3> spans{};

  // An operator the node's shape needs but the input did not hold.
  static Op made(std::string_view text) { return Op{text, {}}; }
  Span span() const { return spans[0]; }
};

struct Lifetime {
  Span apostrophe;
  tok::Ident ident;  // the name without the apostrophe

  static void each(auto&, auto&&) {}
};

// A delimited part of a node: its delimiter and the group's spans.
struct Delim {
  tok::Delimiter delimiter = tok::Delimiter::Parenthesis;
  Span span;
  Span open;
  Span close;

  static Delim of(const tok::Group& g) { return Delim{g.delimiter, g.span, g.span_open, g.span_close}; }
  static Delim made(tok::Delimiter d) { return Delim{d, {}, {}, {}}; }
};

// The node kinds held in boxes (alone or as the last value of a list). Their
// boxes are made, copied and dropped by one function per kind, compiled once
// in syntax/box.cpp, not inlined wherever a box is; a box of any other type
// does that work in place.
#define KL_BOXED_KINDS(X)                                                                     \
  X(AngleBracketedArgs) X(BareFnArg) X(Block) X(ClosureParam) X(Expr) X(Field) X(FieldPat)    \
  X(FieldValue) X(GenericParam) X(Label) X(Lifetime) X(ParenthesizedArgs) X(Pat) X(QSelf)     \
  X(ReturnType) X(Type) X(TypeBareFn) X(TypeMacro) X(TypeParamBound) X(Variant)               \
  X(VisRestricted) X(WherePredicate)

namespace detail {
// For a listed kind, declared here and compiled in box.cpp; for any other
// type, made, copied and dropped in place.
template <class T>
T* box_new(T&& value) {
  return new T(std::move(value));
}
template <class T>
T* box_copy(const T& value) {
  return new T(value);
}
template <class T>
void box_delete(T* p) noexcept {
  delete p;
}
#define KL_BOXED(Name)                          \
  template <>                                   \
  Name* box_new<Name>(Name&& value);           \
  template <>                                   \
  Name* box_copy<Name>(const Name& value);      \
  template <>                                   \
  void box_delete<Name>(Name* p) noexcept;
KL_BOXED_KINDS(KL_BOXED)
#undef KL_BOXED
}  // namespace detail

// An owning pointer with value semantics (copies are deep). Null stands for
// an absent optional part; walks and printing skip it.
template <class T>
class Box {
 public:
  Box() = default;
  Box(std::nullopt_t) {}  // NOLINT
  Box(T&& value) : p_(detail::box_new(std::move(value))) {}  // NOLINT
  Box(const T& value) : p_(detail::box_copy(value)) {}  // NOLINT
  Box(const Box& o) : p_(o.p_ ? detail::box_copy(*o.p_) : nullptr) {}
  Box(Box&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Box& operator=(const Box& o) {
    if (this != &o) *this = Box(o);
    return *this;
  }
  Box& operator=(Box&& o) noexcept {
    if (this != &o) {
      if (p_) detail::box_delete(p_);
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~Box() {
    if (p_) detail::box_delete(p_);
  }

  explicit operator bool() const { return p_ != nullptr; }
  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) detail::box_delete(p);
  }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_; }
  const T* operator->() const { return p_; }

 private:
  T* p_ = nullptr;
};

// The invisible groups that hold exactly one node, outermost first: a
// macro's fragment, in one group for each macro that handed it on. Null for
// a node read from plain tokens, as nearly every node is.
using Groups = Box<List<Delim>>;

// Hands `body` to the walk inside each of `groups` in turn (a walk's `f`,
// as a node's `each` gets it). Each group was a level of the parse, so the
// recursion is bounded by the nesting limit.
template <class G, class F, class Body>
void each_in_groups(G& groups, F& f, const Body& body, std::size_t from = 0) {
  if (!groups || from == groups->size()) {
    body();
    return;
  }
  f.group((*groups)[from], [&] { each_in_groups(groups, f, body, from + 1); });
}

// Whether a list holds its last value in place rather than boxed: for a
// value type complete where the list is declared, specialised beside it.
template <class T>
struct last_in_place : std::false_type {};

// A separated list that keeps its separators: pairs of value and separator,
// then an optional last value without one (trailing separators survive).
template <class T, class P = Op>
struct Punctuated {
  struct Pair {
    T value;
    P punct;
  };
  using Last = std::conditional_t<last_in_place<T>::value, Opt<T>, Box<T>>;
  List<Pair> pairs;
  Last last;

  // Out of line (below): a list's copy and destruction are loops over its
  // values, not to be inlined into every node that holds a list.
  Punctuated() = default;
  Punctuated(const Punctuated& o);
  Punctuated(Punctuated&& o) noexcept;
  Punctuated& operator=(const Punctuated& o);
  Punctuated& operator=(Punctuated&& o) noexcept;
  ~Punctuated();

  bool empty() const { return pairs.empty() && !last; }
  std::size_t size() const { return pairs.size() + (last ? 1 : 0); }
  bool trailing() const { return !pairs.empty() && !last; }

  // Values in order.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& p : pairs) f(p.value);
    if (last) f(*last);
  }
  List<const T*> values() const {
    List<const T*> out;
    out.reserve(size());
    for_each([&](const T& v) { out.push_back(&v); });
    return out;
  }
  // Parsing order: a value, then (optionally) its separator. Each value is
  // made in place once and moved once more, into its pair.
  void push_value(T&& value) {
    if constexpr (last_in_place<T>::value)
      last.emplace(std::move(value));
    else
      last = Last(std::move(value));
  }
  void push_value(const T& value) {
    if constexpr (last_in_place<T>::value)
      last.emplace(value);
    else
      last = Last(value);
  }
  // A fresh last value to parse in place, before its separator.
  T& emplace_value() {
    if constexpr (last_in_place<T>::value)
      return last.emplace();
    else
      return *(last = Last(T{}));
  }
  void push_punct(const P& sep) {
    pairs.emplace_back_with([&] { return Pair{std::move(*last), sep}; });
    last.reset();
  }
  // Appends a value, putting `sep` after the previous last one.
  void push(T value, const P& sep) {
    if (last) push_punct(sep);
    push_value(std::move(value));
  }

  static void each(auto& self, auto&& f) {
    for (auto& p : self.pairs) {
      f(p.value);
      f(p.punct);
    }
    if (self.last) f(*self.last);
  }
};

template <class T, class P>
Punctuated<T, P>::Punctuated(const Punctuated& o) = default;
template <class T, class P>
Punctuated<T, P>::Punctuated(Punctuated&& o) noexcept = default;
template <class T, class P>
Punctuated<T, P>& Punctuated<T, P>::operator=(const Punctuated& o) = default;
template <class T, class P>
Punctuated<T, P>& Punctuated<T, P>::operator=(Punctuated&& o) noexcept = default;
template <class T, class P>
Punctuated<T, P>::~Punctuated() = default;

}  // namespace kl::syn
