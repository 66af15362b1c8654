// Printing every node kind, through the shared traversal of a node's
// children.
#include <string>
#include <utility>

#include "syntax/all.hpp"
#include "syntax/children.hpp"
#include "syntax/print.hpp"

namespace kl::syn {
namespace {

// Prints every token a node holds, in source order; a delimited part
// becomes a group of what it holds.
class Printer final : public ChildSink {
 public:
  explicit Printer(tok::TokenStream& out) : out_(&out) {}

  // A lifetime goes straight to emit_lifetime; for other kinds walk_children reports the parts
  // back to this same sink.
  void node(NodeRef n) override {
    if (n.kind == NodeKind::Lifetime)
      emit_lifetime(*out_, n.as<Lifetime>());
    else
      walk_children(n, *this);
  }
  void op(const Op& x) override { emit_op(*out_, x); }
  void ident(const tok::Ident& x) override { out_->push(x); }
  void literal(const tok::Literal& x) override { out_->push(x); }
  void group_token(const tok::Group& x) override { out_->push(x); }
  void stream(const tok::TokenStream& x) override { out_->append(x); }
  void group(const Delim& d, GroupBody body) override {
    // The body's callbacks write through out_, so it points at the local stream while the body
    // runs. Each nested call saves its own outer stream, and out_ must be restored before the
    // finished group is pushed.
    tok::TokenStream* outer = out_;
    tok::TokenStream contents;
    out_ = &contents;
    body();
    out_ = outer;
    out_->push(make_group(d, std::move(contents)));
  }

 private:
  // Not owned; the stream currently being filled, which inside a group is a local of group().
  tok::TokenStream* out_;
};

}  // namespace

void emit_op(tok::TokenStream& out, const Op& op) {
  for (std::size_t i = 0; i < op.text.size(); ++i) {
    // For `..=` this gives Joint, Joint, Alone. The spans are read by the same index, so each
    // character needs one.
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

void emit_node(tok::TokenStream& out, NodeRef node) {
  Printer p(out);
  p.node(node);
}

tok::Span span_of(NodeRef node) {
  // Prints the whole node to read just its first tree, so the cost grows with the node.
  tok::TokenStream s;
  emit_node(s, node);
  return s.empty() ? tok::Span::call_site() : tok::span_of_tree(s[0]);
}

}  // namespace kl::syn
