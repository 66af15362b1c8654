#include "display.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "tokens/ident.hpp"
#include "tokens/operators.hpp"

namespace kl::expand {
namespace {

using tok::Delimiter;
using tok::Spacing;
using tok::TokenStream;

// The compiler first glues Joint punctuation into its compound operators
// (`::`, `..`, `->`, `!=`, ...) and an apostrophe with the identifier after
// it into a lifetime; spacing then depends on those compound tokens.
struct Atom {
  enum class Kind { Ident, Lifetime, Literal, Op, Group };
  Kind kind;
  std::string text;
  // Set only for Ident atoms, whose text lacks the `r#` that print_atom puts back. A lifetime gets
  // its prefix from printed() instead.
  bool raw = false;
  bool joint = false;  // no space after, whatever follows
  const tok::Group* group = nullptr;
};

// The operator that `left` followed by the character `right` glues into.
std::optional<std::string_view> glue(std::string_view left, char right) {
  for (const std::string_view op : tok::operators) {
    if (op.size() == left.size() + 1 && op.back() == right && op.starts_with(left)) return op;
  }
  return std::nullopt;
}

std::vector<Atom> atoms_of(const TokenStream& s) {
  std::vector<Atom> out;
  for (const tok::TokenTree& t : s) {
    Atom* last = out.empty() ? nullptr : &out.back();
    // Only an operator whose latest character was Joint can take in the next tree, so `:` Alone
    // followed by `:` stays two atoms.
    const bool glued_to_last = last != nullptr && last->kind == Atom::Kind::Op && last->joint;
    if (const auto* p = get_if<tok::Punct>(&t)) {
      if (glued_to_last) {
        if (auto g = glue(last->text, p->ch)) {
          last->text = *g;
          // The compound takes the spacing of its newest character. For `:` Joint and `:` Alone
          // this gives `::` with joint false, so a path shows as `a :: b`.
          last->joint = p->spacing == Spacing::Joint;
          continue;
        }
      }
      // Punctuation that no rule glues starts an atom of its own. If the operator before it was
      // Joint, that one keeps its flag and the two still print without a space.
      out.push_back(Atom{Atom::Kind::Op, std::string(1, p->ch), false, p->spacing == Spacing::Joint,
                         nullptr});
    } else if (const auto* i = get_if<tok::Ident>(&t)) {
      if (glued_to_last && last->text == "'") {
        last->kind = Atom::Kind::Lifetime;
        last->text += i->printed();
        // The apostrophe was Joint, and leaving the flag set would also suppress the space after
        // the whole lifetime.
        last->joint = false;
        continue;
      }
      out.push_back(Atom{Atom::Kind::Ident, i->text, i->raw, false, nullptr});
    } else if (const auto* l = get_if<tok::Literal>(&t)) {
      out.push_back(Atom{Atom::Kind::Literal, l->text, false, false, nullptr});
    } else {
      out.push_back(Atom{Atom::Kind::Group, {}, false, false, &get<tok::Group>(t)});
    }
  }
  return out;
}

// Keywords in use or reserved (2021 edition), and the special identifiers.
bool is_reserved(std::string_view w) {
  return w.empty() || w == "$crate" || tok::keyword_kind(w).has_value();
}

bool is_op(const Atom& a, std::string_view text) {
  return a.kind == Atom::Kind::Op && a.text == text;
}

bool is_group(const Atom& a, Delimiter d) {
  return a.kind == Atom::Kind::Group && a.group->delimiter == d;
}

// Whether a space separates two adjacent trees of which the first is not Joint.
bool space_between(const Atom& a, const Atom& b) {
  // The first rule that matches decides, and a space is the default. The texts compared are whole
  // compound operators, so the rules for `.` do not touch `..`, and `0 .. 9` keeps both spaces.
  const bool a_op = a.kind == Atom::Kind::Op;
  const bool b_op = b.kind == Atom::Kind::Op;
  if (is_op(a, ".") && !b_op) return false;                                      // `x.y`
  if (is_op(a, "$") && b.kind == Atom::Kind::Ident) return false;                // `$x`
  if (!a_op && (is_op(b, ",") || is_op(b, ";") || is_op(b, "."))) return false;  // `x,`
  // Most keywords keep the space, as in `if (x)`, but `fn`, `Self` and `pub` do not, as in
  // `pub(crate)`. A raw identifier counts as a name even when its text is a keyword.
  if (a.kind == Atom::Kind::Ident &&
      (a.raw || !is_reserved(a.text) || a.text == "fn" || a.text == "Self" || a.text == "pub") &&
      is_group(b, Delimiter::Parenthesis)) {
    return false;  // `f(x)`
  }
  // Only the space before the `!` goes. An Alone `!` still gets one after it, so a call shows as
  // `m! (x)`.
  if (a.kind == Atom::Kind::Ident && (a.raw || !is_reserved(a.text)) && is_op(b, "!")) {
    return false;  // `m!`
  }
  if (is_op(a, "#") && is_group(b, Delimiter::Bracket)) return false;  // `#[attr]`
  return true;
}

void print_stream(const TokenStream& s, std::string& out);

void print_atom(const Atom& a, std::string& out) {
  if (a.kind == Atom::Kind::Ident && a.raw) out += "r#";
  if (a.kind != Atom::Kind::Group) {
    out += a.text;
    return;
  }
  const tok::Group& g = *a.group;
  switch (g.delimiter) {
    case Delimiter::Parenthesis:
      out += '(';
      print_stream(g.inner(), out);
      out += ')';
      break;
    case Delimiter::Bracket:
      out += '[';
      print_stream(g.inner(), out);
      out += ']';
      break;
    case Delimiter::Brace:
      out += '{';
      // Braces with contents are padded, as in `{ x }`, while empty ones print as `{}`.
      if (!g.inner().empty()) {
        out += ' ';
        print_stream(g.inner(), out);
        out += ' ';
      }
      out += '}';
      break;
    // Invisible delimiters leave no mark, but the spaces around the group are still chosen as for
    // a single tree.
    case Delimiter::None:
      print_stream(g.inner(), out);
      break;
  }
}

void print_stream(const TokenStream& s, std::string& out) {
  const std::vector<Atom> atoms = atoms_of(s);
  for (std::size_t k = 0; k < atoms.size(); ++k) {
    print_atom(atoms[k], out);
    // A Joint atom outranks the pair rules, and the bound on k keeps a trailing space off the end
    // of the level.
    if (k + 1 < atoms.size() && !atoms[k].joint && space_between(atoms[k], atoms[k + 1])) {
      out += ' ';
    }
  }
}

}  // namespace

std::string display_tokens(const TokenStream& stream) {
  std::string out;
  print_stream(stream, out);
  return out;
}

}  // namespace kl::expand
