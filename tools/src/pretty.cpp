#include "pretty.hpp"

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

// A word, lifetime, literal, operator (Joint punctuation spelling one
// operator, longest first) or group.
struct Atom {
  enum class Kind { Word, Lifetime, Literal, Op, Group };
  Kind kind;
  std::string text;
  const tok::Group* group = nullptr;
};

// Whether `op` is printed as one unit. `<<` and `>>` are not: in generated
// code they are angle brackets.
bool is_unit_operator(std::string_view op) {
  return op.size() > 1 && op != "<<" && op != ">>" && op != tok::left_arrow;
}

std::vector<Atom> atoms_of(const TokenStream& s) {
  std::vector<Atom> out;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const tok::TokenTree& t = s[k];
    if (const auto* p = get_if<tok::Punct>(&t)) {
      // The Joint chain starting here, as far as an operator can reach.
      std::string chain(1, p->ch);
      for (std::size_t j = k; j + 1 < s.size() && chain.size() < 3; ++j) {
        const auto* here = get_if<tok::Punct>(&s[j]);
        const auto* next = get_if<tok::Punct>(&s[j + 1]);
        if (here == nullptr || next == nullptr || here->spacing != Spacing::Joint) break;
        chain += next->ch;
      }
      std::size_t len = 1;
      for (const std::string_view op : tok::operators) {
        if (is_unit_operator(op) && chain.starts_with(op)) {
          len = op.size();
          break;
        }
      }
      if (p->ch == '\'' && p->spacing == Spacing::Joint && k + 1 < s.size()) {
        if (const auto* i = get_if<tok::Ident>(&s[k + 1])) {
          out.push_back(Atom{Atom::Kind::Lifetime, "'" + i->printed(), nullptr});
          ++k;
          continue;
        }
      }
      out.push_back(Atom{Atom::Kind::Op, chain.substr(0, len), nullptr});
      k += len - 1;
    } else if (const auto* i = get_if<tok::Ident>(&t)) {
      out.push_back(Atom{Atom::Kind::Word, i->printed(), nullptr});
    } else if (const auto* l = get_if<tok::Literal>(&t)) {
      out.push_back(Atom{Atom::Kind::Literal, l->text, nullptr});
    } else {
      out.push_back(Atom{Atom::Kind::Group, {}, &get<tok::Group>(t)});
    }
  }
  return out;
}

bool in(std::string_view w, std::initializer_list<std::string_view> words) {
  for (std::string_view x : words) {
    if (x == w) return true;
  }
  return false;
}

// A keyword in use (not only reserved), or `union`.
bool is_keyword(std::string_view w) {
  const auto kind = tok::keyword_kind(w);
  return kind ? !kind->reserved : w == "union";
}

bool is_word(const Atom* a) { return a != nullptr && a->kind == Atom::Kind::Word; }
bool is_word(const Atom* a, std::string_view w) { return is_word(a) && a->text == w; }
bool is_op(const Atom* a, std::string_view op) {
  return a != nullptr && a->kind == Atom::Kind::Op && a->text == op;
}
bool is_group(const Atom* a, Delimiter d) {
  return a != nullptr && a->kind == Atom::Kind::Group && a->group->delimiter == d;
}

// A word that can stand in a path or end an operand: not a keyword, or one
// of the path keywords.
bool is_name(const Atom* a) {
  return is_word(a) && (!is_keyword(a->text) || a->text.starts_with("r#") ||
                        in(a->text, {"self", "Self", "super", "crate", "$crate", "true", "false"}));
}

class Writer {
 public:
  void word(std::string_view w) {
    if (line_start_) {
      out_.append(4 * indent_, ' ');
    } else if (space_) {
      out_ += ' ';
    }
    line_start_ = false;
    space_ = false;
    out_ += w;
  }
  void space() { space_ = true; }
  void newline() {
    if (!line_start_) out_ += '\n';
    line_start_ = true;
    space_ = false;
  }
  void indent() { ++indent_; }
  void dedent() {
    if (indent_ > 0) --indent_;
  }
  bool line_start() const { return line_start_; }
  // Where the next word would start.
  std::size_t column() const {
    if (line_start_) return 4 * indent_;
    const std::size_t nl = out_.rfind('\n');
    const std::size_t used = nl == std::string::npos ? out_.size() : out_.size() - nl - 1;
    return used + (space_ ? 1 : 0);
  }
  std::string take() {
    newline();
    return std::move(out_);
  }

 private:
  std::string out_;
  std::size_t indent_ = 0;
  bool line_start_ = true;
  bool space_ = false;
};

// How a level is laid out: on the current line, or as the body of an item,
// function or block (statements), of a match (arms), or of a type (fields).
enum class Mode { Inline, Block, Arms, Fields };

// What is known about the statement, item or arm being printed.
struct Stmt {
  std::string_view lead;  // its first word after attributes and qualifiers
  bool header = false;    // an item with generics, a where clause and a body
  bool body_done = false;
  std::optional<Mode> pending;  // a keyword asked for a block (`match`, `if`)
  bool in_where = false;
  bool arm = false;          // `=>` seen
  std::vector<bool> angles;  // open angle brackets; true for `impl<` and `for<`
};

// What the previous atom asks of the next one.
struct After {
  const Atom* atom = nullptr;
  bool tight = false;          // no space after it
  bool closes_angle = false;   // a `>` closing an argument list
  bool closes_binder = false;  // a `>` closing `impl<...>` or `for<...>`
  bool macro_bang = false;     // the `!` of a macro call
};

// Whether a statement goes on after a block-like part (`{ ... }`) that is
// followed by `next`.
bool goes_on(const Atom* next) {
  return is_word(next, "else") || is_op(next, ".") || is_op(next, "?") || is_op(next, ",") ||
         is_op(next, ";");
}

// Lines are kept within this width where a struct expression, pattern or
// parenthesised list can be split, one element per line.
constexpr std::size_t max_width = 100;

class Layout {
 public:
  std::string run(const TokenStream& s) {
    level(s, Mode::Block);
    return w_.take();
  }

  // Whether splitting the group at its commas would give several lines.
  static bool has_comma(const tok::Group& g) {
    for (const tok::TokenTree& t : g.inner()) {
      const auto* p = get_if<tok::Punct>(&t);
      if (p != nullptr && p->ch == ',') return true;
    }
    return false;
  }

  // Whether the group goes on lines of its own: it has several elements and
  // does not fit on the current line.
  bool too_long(const tok::Group& g) const {
    return has_comma(g) && w_.column() + flat_width(g) > max_width;
  }

  // The width of the group on one line.
  static std::size_t flat_width(const tok::Group& g) {
    Layout l;
    l.group(g);
    return l.w_.take().size() - 1;  // without the line end
  }

 private:
  static bool ends_operand(const After& p) {
    if (p.atom == nullptr) return false;
    const Atom& a = *p.atom;
    return is_name(&a) || a.kind == Atom::Kind::Literal || (p.closes_angle && !p.closes_binder) ||
           is_op(&a, "?") ||
           (a.kind == Atom::Kind::Group && a.group->delimiter != Delimiter::Brace);
  }

  // Whether a `<` after `p` opens an argument or parameter list: after a
  // name, `impl`, `for` or `::`, or where no operand ends (`<T as Tr>::f`).
  static bool opens_angle(const After& p) {
    return is_name(p.atom) || is_word(p.atom, "impl") || is_word(p.atom, "for") ||
           is_op(p.atom, "::") || !ends_operand(p);
  }

  // No space before `c`, given what precedes it.
  static bool tight_before(const Atom& c, const After& p, const Stmt& st) {
    if (is_op(&c, "<")) {
      return opens_angle(p) &&
             (is_name(p.atom) || is_word(p.atom, "impl") || is_word(p.atom, "for"));
    }
    if (is_op(&c, ">")) return !st.angles.empty();
    if (is_op(&c, ",") || is_op(&c, ";") || is_op(&c, ".") || is_op(&c, ":")) return true;
    if (is_op(&c, "?")) return ends_operand(p);
    if (is_op(&c, "::")) return (is_name(p.atom) || p.closes_angle) && !p.closes_binder;
    if (is_op(&c, "!")) return is_name(p.atom);  // a macro call
    if (is_group(&c, Delimiter::Parenthesis)) {
      return is_name(p.atom) || is_word(p.atom, "fn") || is_op(p.atom, "!") ||
             (p.closes_angle && !p.closes_binder) || is_group(p.atom, Delimiter::Parenthesis) ||
             is_group(p.atom, Delimiter::Bracket);
    }
    if (is_group(&c, Delimiter::Bracket)) {
      return is_name(p.atom) || is_op(p.atom, "#") || is_op(p.atom, "!") ||
             is_group(p.atom, Delimiter::Parenthesis) || is_group(p.atom, Delimiter::Bracket);
    }
    return false;
  }

  void level(const TokenStream& s, Mode mode) {
    const std::vector<Atom> atoms = atoms_of(s);
    Stmt st;
    After prev;
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      const Atom& a = atoms[k];
      const Atom* next = k + 1 < atoms.size() ? &atoms[k + 1] : nullptr;
      After now{&a};
      const bool breaking = mode != Mode::Inline;

      if (prev.atom != nullptr && !prev.tight && !tight_before(a, prev, st)) w_.space();
      if (a.kind == Atom::Kind::Group && a.group->delimiter == Delimiter::Brace) {
        const bool body = breaking && st.angles.empty() &&
                          (st.pending || (st.header && !st.body_done) || is_op(prev.atom, "=>") ||
                           (mode == Mode::Block && prev.atom == nullptr));
        if (body) {
          const Mode inner = st.pending                                 ? *st.pending
                             : in(st.lead, {"struct", "enum", "union"}) ? Mode::Fields
                                                                        : Mode::Block;
          block(*a.group, inner, st);
          st.pending.reset();
          st.body_done = true;
          if (!goes_on(next)) {
            end_stmt(st);
            prev = After{};
            continue;
          }
        } else if (breaking && prev.macro_bang && st.angles.empty() && mode == Mode::Block) {
          // A macro call in braces ends its statement like a block.
          group(*a.group);
          if (!goes_on(next)) {
            end_stmt(st);
            prev = After{};
            continue;
          }
        } else if (breaking && too_long(*a.group)) {
          split(*a.group, "{", "}");
        } else {
          group(*a.group);
        }
      } else if (a.kind == Atom::Kind::Group) {
        if (breaking && a.group->delimiter == Delimiter::Parenthesis && st.angles.empty() &&
            too_long(*a.group)) {
          split(*a.group, "(", ")");
        } else {
          group(*a.group);
        }
        if (breaking && is_op(prev.atom, "#") && st.lead.empty() &&
            a.group->delimiter == Delimiter::Bracket) {
          // An attribute on its own line.
          w_.newline();
          prev = After{};
          continue;
        }
      } else if (a.kind == Atom::Kind::Word) {
        word(a, next, st, mode);
      } else if (a.kind == Atom::Kind::Op) {
        if (op(a, next, prev, st, mode, now)) {
          prev = After{};
          continue;
        }
      } else {
        w_.word(a.text);
      }
      prev = now;
    }
  }

  void word(const Atom& a, const Atom* next, Stmt& st, Mode mode) {
    const std::string_view t = a.text;
    const bool qualifier = in(t, {"pub", "async", "extern", "default"}) ||
                           (in(t, {"unsafe", "const"}) && is_word(next) &&
                            in(next->text, {"fn", "impl", "trait", "unsafe", "async", "extern"}));
    if (st.lead.empty() && !qualifier) {
      st.lead = t;
      st.header = in(t, {"impl", "fn", "trait", "mod", "struct", "enum", "union"});
      if (t == "for" || t == "loop" || t == "unsafe") st.pending = Mode::Block;
    }
    if (in(t, {"if", "while", "else"})) st.pending = Mode::Block;
    if (t == "match") st.pending = Mode::Arms;
    if (t == "where" && st.header && st.angles.empty() && mode != Mode::Inline &&
        !(is_group(next, Delimiter::Brace) || is_op(next, ";") || next == nullptr)) {
      w_.newline();
      w_.word(t);
      w_.indent();
      w_.newline();
      st.in_where = true;
      return;
    }
    w_.word(t);
  }

  // Prints an operator; true when it ended the statement.
  bool op(const Atom& a, const Atom* next, const After& prev, Stmt& st, Mode mode, After& now) {
    const std::string_view t = a.text;
    w_.word(t);
    if (t == "<" && opens_angle(prev)) {
      st.angles.push_back(is_word(prev.atom, "impl") || is_word(prev.atom, "for"));
      now.tight = true;
    } else if (t == ">" && !st.angles.empty()) {
      now.closes_angle = true;
      now.closes_binder = st.angles.back();
      st.angles.pop_back();
    } else if (in(t, {"&", "*", "-", "!", "?", "&&"}) && !ends_operand(prev)) {
      now.tight = true;  // a prefix operator, or `?Sized`
    } else if (t == "!" && is_name(prev.atom)) {
      now.tight = !is_group(next, Delimiter::Brace);
      now.macro_bang = true;
    } else if (in(t, {"::", ".", "#", "$", "'"})) {
      now.tight = true;
    }
    if (t == "=>") st.arm = true;
    if (mode == Mode::Inline || !st.angles.empty()) return false;
    if (t == ";") {
      if (st.in_where) w_.dedent();
      end_stmt(st);
      return true;
    }
    if (t == ",") {
      if ((mode == Mode::Arms && st.arm) || mode == Mode::Fields) {
        end_stmt(st);
        return true;
      }
      if (st.in_where && !is_group(next, Delimiter::Brace)) w_.newline();
    }
    return false;
  }

  // A body on lines of its own: `{`, the contents one level deeper, `}`.
  void block(const tok::Group& g, Mode mode, Stmt& st) {
    if (st.in_where) {
      w_.dedent();
      w_.newline();
      st.in_where = false;
    }
    w_.word("{");
    if (!g.inner().empty()) {
      w_.newline();
      w_.indent();
      level(g.inner(), mode);
      w_.newline();
      w_.dedent();
    }
    w_.word("}");
  }

  // A list too long for its line: one element per line, one level deeper.
  void split(const tok::Group& g, std::string_view open, std::string_view close) {
    w_.word(open);
    w_.newline();
    w_.indent();
    level(g.inner(), Mode::Fields);
    w_.newline();
    w_.dedent();
    w_.word(close);
  }

  // A group on the current line.
  void group(const tok::Group& g) {
    switch (g.delimiter) {
      case Delimiter::Parenthesis:
        w_.word("(");
        level(g.inner(), Mode::Inline);
        w_.word(")");
        break;
      case Delimiter::Bracket:
        w_.word("[");
        level(g.inner(), Mode::Inline);
        w_.word("]");
        break;
      case Delimiter::Brace:
        w_.word("{");
        if (!g.inner().empty()) {
          w_.space();
          level(g.inner(), Mode::Inline);
          w_.space();
        }
        w_.word("}");
        break;
      case Delimiter::None:
        level(g.inner(), Mode::Inline);
        break;
    }
  }

  void end_stmt(Stmt& st) {
    w_.newline();
    st = Stmt{};
  }

  Writer w_;
};

}  // namespace

std::string pretty_print(const TokenStream& stream) { return Layout().run(stream); }

}  // namespace kl::expand
