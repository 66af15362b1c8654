// Printing every node kind. The walk is instantiated here once; callers see
// one plain function per kind.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "syntax/all.hpp"
#include "syntax/print.hpp"
#include "syntax/traits.hpp"

namespace kl::syn {
namespace {

// One function per token kind and one for a finished group, rather than the
// token's copy into the stream inlined at every field that holds one.
void emit_token(tok::TokenStream& out, const tok::Ident& t) { out.push(t); }
void emit_token(tok::TokenStream& out, const tok::Literal& t) { out.push(t); }
void emit_token(tok::TokenStream& out, const tok::Group& t) { out.push(t); }
void push_group(tok::TokenStream& out, const Delim& d, tok::TokenStream contents) {
  out.push(make_group(d, std::move(contents)));
}

class Printer {
 public:
  explicit Printer(tok::TokenStream& out) : out_(&out) {}

  template <class T>
  void operator()(const T& x) {
    if constexpr (std::is_same_v<T, Op>) {
      emit_op(*out_, x);
    } else if constexpr (std::is_same_v<T, Lifetime>) {
      emit_lifetime(*out_, x);
    } else if constexpr (std::is_same_v<T, tok::Ident> || std::is_same_v<T, tok::Literal> ||
                         std::is_same_v<T, tok::Group>) {
      emit_token(*out_, x);
    } else if constexpr (std::is_same_v<T, tok::TokenStream>) {
      out_->append(x);
    } else if constexpr (std::is_same_v<T, std::monostate>) {
    } else if constexpr (detail::is_optional<T>::value || detail::is_box<T>::value) {
      if (x) (*this)(*x);
    } else if constexpr (detail::is_vector<T>::value) {
      for (const auto& e : x) (*this)(e);
    } else if constexpr (is_node_v<T>) {
      emit_node(*out_, x);
    } else {
      static_assert(detail::is_punctuated<T>::value, "not printable");
      T::each(x, *this);
    }
  }

  template <class F>
  void group(const Delim& d, F&& inner) {
    tok::TokenStream* outer = out_;
    tok::TokenStream contents;
    out_ = &contents;
    inner();
    out_ = outer;
    push_group(*out_, d, std::move(contents));
  }

 private:
  tok::TokenStream* out_;
};

tok::Span span_of_first_tree(const tok::TokenStream& s) {
  return s.empty() ? tok::Span::call_site() : tok::span_of_tree(s[0]);
}

// A node's own tokens; a node inside it prints through its kind's emit_node.
template <class T>
void print_node(tok::TokenStream& out, const T& node) {
  if constexpr (std::is_same_v<T, Lifetime>) {
    emit_lifetime(out, node);
  } else {
    Printer p(out);
    T::each(node, p);
  }
}

}  // namespace

void emit_op(tok::TokenStream& out, const Op& op) {
  for (std::size_t i = 0; i < op.text.size(); ++i) {
    const auto spacing = i + 1 < op.text.size() ? tok::Spacing::Joint : tok::Spacing::Alone;
    out.push(tok::Punct{op.text[i], spacing, op.spans[i]});
  }
}

void emit_lifetime(tok::TokenStream& out, const Lifetime& lt) {
  out.push(tok::Punct{'\'', tok::Spacing::Joint, lt.apostrophe});
  out.push(lt.ident);
}

tok::Group make_group(const Delim& d, tok::TokenStream contents) {
  return tok::Group{d.delimiter, std::move(contents), d.span,
                    d.open, d.close};
}

// The span that stands for a node in error positions: that of its first
// printed tree, or the call-site span when it prints nothing.
#define KL_NODE(Name, snake)                                                   \
  void emit_node(tok::TokenStream& out, const Name& node) { print_node(out, node); } \
  tok::Span span_of(const Name& node) {                                        \
    tok::TokenStream s;                                                        \
    emit_node(s, node);                                                        \
    return span_of_first_tree(s);                                              \
  }
#include "syntax/nodes.def"
#undef KL_NODE

}  // namespace kl::syn
