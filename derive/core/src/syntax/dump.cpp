// The tree dump of every node kind, for tests and tools, through the shared
// traversal of a node's children.
#include <string>
#include <string_view>

#include "syntax/all.hpp"
#include "syntax/children.hpp"
#include "syntax/print.hpp"

namespace kl::syn {
namespace {

// Indexed by NodeKind: the enumerators and these names both expand from nodes.def, so they keep
// the same order.
constexpr std::string_view dump_names[] = {
#define KL_NODE(Name, snake) #Name,
#include "syntax/nodes.def"
#undef KL_NODE
};

// Writes a node as `(Kind children...)` and every token as its text.
class Dumper final : public ChildSink {
 public:
  explicit Dumper(std::string& out) : out_(&out) {}

  void node(NodeRef n) override {
    // A lifetime is written as one word such as `'a`, with no kind name or parentheses around it.
    if (n.kind == NodeKind::Lifetime) {
      word("'" + n.as<Lifetime>().ident.printed());
      return;
    }
    word("(");
    *out_ += dump_names[static_cast<std::size_t>(n.kind)];
    // Children append to the same string; the closing parenthesis then bypasses `word`, so no
    // space precedes it.
    walk_children(n, *this);
    *out_ += ")";
  }
  void op(const Op& x) override { word(x.text); }
  void ident(const tok::Ident& x) override { word(x.printed()); }
  void literal(const tok::Literal& x) override { word(x.text); }
  void group_token(const tok::Group& x) override {
    // The text comes from a stream's `to_string`, so the group is wrapped in a stream of one tree.
    tok::TokenStream s;
    s.push(x);
    word(s.to_string());
  }
  void stream(const tok::TokenStream& x) override { word(x.to_string()); }
  void group(const Delim& d, GroupBody body) override {
    // Both tables are indexed by the delimiter's numeric value, so their order must follow the
    // enumerators of tok::Delimiter.
    static constexpr const char* open[] = {"(", "{", "[", "<none>"};
    static constexpr const char* close[] = {")", "}", "]", "</none>"};
    word(open[static_cast<int>(d.delimiter)]);
    body();
    word(close[static_cast<int>(d.delimiter)]);
  }

 private:
  void word(std::string_view w) {
    // No space follows an opening parenthesis, yet one precedes a delimiter's closing one: `x` in
    // parentheses gives `(x )`, in braces `{ x }`.
    if (!out_->empty() && out_->back() != '(') *out_ += ' ';
    *out_ += w;
  }
  std::string* out_;
};

}  // namespace

#define KL_NODE(Name, snake)            \
  std::string dump(const Name& node) {  \
    std::string out;                    \
    Dumper d(out);                      \
    d.node(NodeRef::of(node));          \
    return out;                         \
  }
#include "syntax/nodes.def"
#undef KL_NODE

}  // namespace kl::syn
