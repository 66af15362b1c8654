/*
 * Grows one Rust item from a string of bytes and predicts, from the same choices, what the derive
 * must answer. Parameters are chosen first and kept in shared lists; the writers then append to
 * one text through `tok`, in the order Rust's grammar wants. Attribute writers also record what
 * they mark, and the expectation is worked out from those records once the text is complete,
 * without parsing it. The order of calls is the order in which bytes are used up, so moving a
 * choice changes the item that an existing input stands for. Empty input gives `struct S { }` and
 * `CopyImpl`.
 */
#include "gen.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace kl::fuzz {

namespace {

// One byte per choice; nothing left means the first alternative.
class Choices {
 public:
  // Keeps a view, not a copy: the caller's bytes must outlive this object.
  explicit Choices(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Maps the next byte to 0..n-1 by remainder: byte 14 with `n` = 8 gives 6. A choice with one
  // alternative uses up no byte. `n` = 0 also gives 0, so the result must not index an empty set,
  // and alternatives past the 256th cannot be reached.
  std::size_t pick(std::size_t n) {
    if (n <= 1 || next_ >= bytes_.size()) return 0;
    return bytes_[next_++] % n;
  }
  // True one time in `n`; false once the bytes run out.
  bool one_in(std::size_t n) { return pick(n) == 1; }
  template <class T, std::size_t N>
  const T& from(const std::array<T, N>& options) {
    return options[pick(N)];
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// Sizes the array from its arguments. The views own no storage, so the arguments must be literals
// or other text that lives as long; parameter names, pools and `last_` all point into it.
template <class... T>
constexpr auto words(T... w) {
  return std::array<std::string_view, sizeof...(T)>{w...};
}

// Edition keywords (`dyn`, `async`, `try`) and weak ones (`union`, `raw`)
// are names in some code.
constexpr auto item_names =
    words("S", "Pair", "Wrap", "Text", "r#Item", "Über", "E0", "_Hidden", "dyn", "union");
// `TKLParamC` is the replacement name of `T`: the clash goes undetected.
constexpr auto type_names =
    words("T", "U", "V", "Item", "K", "Val", "Ünï", "r#T", "dyn", "union", "raw", "TKLParamC");
constexpr auto lifetime_names = words("'a", "'b", "'de", "'long_name");
constexpr auto const_names = words("N", "M", "LEN");
constexpr auto field_names = words("a", "b", "value", "r#type", "_x", "x0", "données", "r#match",
                                   "union", "async", "try", "auto", "macro_rules");
constexpr auto variant_names = words("A", "B", "Empty", "Tuple", "Named", "r#Loop", "Ünit");
constexpr auto primitives = words("u8", "i32", "usize", "bool", "char", "f64", "String", "str");
constexpr auto simple_traits =
    words("Clone", "Copy", "Send", "Sync", "std::fmt::Debug", "::core::hash::Hash", "Default",
          "PartialEq<u8>", "AsRef<str>");

// From this depth on `type` and `bound` pick among their first two alternatives only. Neither of
// those recurses, so nesting ends however many bytes remain; they must stay first in their
// switches.
constexpr int max_depth = 4;

// Good for one item: `run` moves the text and the result out, and `choose_params` appends to the
// type and const lists without clearing them. Each input needs a new object.
class Generator {
 public:
  explicit Generator(std::span<const std::uint8_t> bytes) : ch_(bytes) {}

  GeneratedItem run() {
    // One style for the whole item, decided by the first byte: 1, 4, 7 and so on give the compact
    // one.
    compact_ = ch_.one_in(3);
    enum class Kind { Struct, Enum, Union };
    // Of eight remainders five give a struct, two an enum and one a union: byte 14 leaves 6, an
    // enum.
    const std::size_t k = ch_.pick(8);
    const Kind kind = k < 5 ? Kind::Struct : k < 7 ? Kind::Enum : Kind::Union;
    // Parameters come first so that attributes and fields can name them.
    choose_params();
    item_attrs();
    vis();
    tok(kind == Kind::Struct ? "struct" : kind == Kind::Enum ? "enum" : "union");
    tok(ch_.from(item_names));
    generics();
    switch (kind) {
      case Kind::Struct:
        struct_body();
        break;
      case Kind::Enum:
        enum_body();
        break;
      case Kind::Union:
        union_body();
        break;
    }
    item_.text = std::move(out_);
    // Has to follow `item_attrs`, which fills `listed_` and `bad_list_`. The count below is filled
    // in for the error outcomes too.
    item_.expect = expectation(kind == Kind::Union);
    item_.may_borrow_count = 0;
    for (const auto& p : types_) item_.may_borrow_count += may_borrow(p) ? 1 : 0;
    return std::move(item_);
  }

 private:
  struct TypeParam {
    std::string_view name;
    // Drawn in `choose_params` but written only later, by `generics`, as a `may_borrow` attribute
    // in front of the parameter.
    bool own_marker = false;
  };

  // --- text --------------------------------------------------------------

  // Appends one token, with a space before it unless the compact style
  // leaves it out where that cannot glue two tokens into another.
  void tok(std::string_view t) {
    // No space at the very start or after the newline that ends a doc comment.
    if (!out_.empty() && out_.back() != '\n' && out_.back() != ' ') {
      static constexpr auto tight_before = words(">", ",", ")", "]", ";");
      static constexpr auto tight_after = words("<", "(", "[", "&", "#");
      // In compact style `Vec`, `<`, `u8`, `>` comes out as `Vec <u8>`: the space before `<`
      // stays. Whole tokens are compared, so `&'x` written as one token keeps the space after it,
      // without which the lifetime would run into the type's name.
      const bool tight =
          compact_ &&
          (std::find(tight_before.begin(), tight_before.end(), t) != tight_before.end() ||
           std::find(tight_after.begin(), tight_after.end(), last_) != tight_after.end());
      if (!tight) out_ += ' ';
    }
    out_ += t;
    // Only a view is kept, so the text behind `t` must still exist at the next call. That holds
    // for literals and for the names taken from the word tables.
    last_ = t;
  }
  // The closing newline is needed because a `///` comment runs to the end of its line and would
  // swallow the next token.
  void line(std::string_view t) {
    out_ += '\n';
    out_ += t;
    out_ += '\n';
    last_ = "";
  }

  // Writes `n` elements with commas between them and, one time in three, a comma at the end. An
  // empty list gets no comma, since a lone one would not parse. The byte for the last comma is
  // drawn after the elements, and not at all when `n` is zero or the comma is not allowed.
  template <class F>
  void list(std::size_t n, F each, bool trailing_allowed = true) {
    for (std::size_t i = 0; i < n; ++i) {
      if (i) tok(",");
      each(i);
    }
    if (n && trailing_allowed && ch_.one_in(3)) tok(",");
  }

  // --- parameters ----------------------------------------------------------

  void choose_params() {
    lifetimes_.clear();
    // About half of the inputs get no lifetime. The second byte is read only when the first leaves
    // 3 or more: bytes 4 and 7 leave 4 and 3, which gives two lifetimes, while 4 and 6 give one.
    const std::size_t lts = ch_.pick(6) < 3 ? 0 : ch_.pick(4) == 3 ? 2 : 1;
    for (std::size_t i = 0; i < lts; ++i) lifetimes_.push_back(lifetime_names[i]);
    const std::size_t tys = ch_.pick(4);
    // A name leaves the pool once used, so no two type parameters share one. At most three are
    // taken from twelve, so the pool cannot run empty.
    std::vector<std::string_view> pool(type_names.begin(), type_names.end());
    for (std::size_t i = 0; i < tys; ++i) {
      const std::size_t at = ch_.pick(pool.size());
      types_.push_back(TypeParam{pool[at], ch_.one_in(3)});
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // One or two const parameters, named in table order: `N`, or `N` and `M`.
    const std::size_t consts = ch_.one_in(4) ? 1 + ch_.pick(2) : 0;
    for (std::size_t i = 0; i < consts; ++i) consts_.push_back(const_names[i]);
  }

  // A parameter counts through its own marker or through an item-level list. Names are compared as
  // exact text, so a list with `T` does not mark `r#T`.
  bool may_borrow(const TypeParam& p) const {
    return p.own_marker || std::find(listed_.begin(), listed_.end(), p.name) != listed_.end();
  }

  // The order of the tests is the precedence of the outcomes. A union wins over everything, a bad
  // list over the number of lifetimes, and two lifetimes over any marker. Thus two lifetimes with
  // a bad list give `BadMayBorrowList`, and two lifetimes with a marked parameter give
  // `MultipleLifetimes`.
  Expect expectation(bool is_union) const {
    if (is_union) return Expect::Union;
    if (bad_list_) return Expect::BadMayBorrowList;
    bool any = false;
    for (const auto& p : types_) any = any || may_borrow(p);
    if (lifetimes_.size() > 1) return Expect::MultipleLifetimes;
    return lifetimes_.empty() && !any ? Expect::CopyImpl : Expect::BorrowImpl;
  }

  // Yields only lifetimes that the item declares, or `'static`. With the bytes used up it returns
  // the first declared one, because `one_in` is then false.
  std::string_view some_lifetime() {
    if (lifetimes_.empty() || ch_.one_in(5)) return "'static";
    return lifetimes_[ch_.pick(lifetimes_.size())];
  }

  // --- attributes ------------------------------------------------------------

  void attr_open() {
    tok("#");
    tok("[");
  }

  void doc() {
    switch (ch_.pick(3)) {
      case 0:
        line("/// Some \"docs\" with `code` and \\ and ünïcödé.");
        break;
      case 1:
        line("/** block\n  doc */");
        break;
      default:
        attr_open();
        tok("doc");
        tok("=");
        tok("\"text\"");
        tok("]");
    }
  }

  // `#[name(body)]` with one of the three delimiters.
  void helper(std::string_view name, std::string_view body) {
    attr_open();
    tok(name);
    switch (ch_.pick(3)) {
      case 0:
        tok("(");
        tok(body);
        tok(")");
        break;
      case 1:
        tok("[");
        tok(body);
        tok("]");
        break;
      default:
        tok("{");
        tok(body);
        tok("}");
    }
    tok("]");
  }

  // Each entry is written as one token, so the compact style does not reach inside it. Some look
  // like markers, such as `#[kelplend(clone, may_borrow)]`, yet nothing is recorded for them: the
  // expectation counts on their having no effect, and a new entry must keep to that.
  void other_attr() {
    static constexpr auto others =
        words("#[repr(C)]", "#[allow(dead_code, unused)]", "#[serde(rename = \"x\", default)]",
              "#[cfg_attr(feature = \"f\", derive(Debug))]", "#[must_use]", "#[path::to::attr]",
              "#[kelplend]", "#[kelplend(clone, may_borrow)]", "#[kelplend = \"clone\"]",
              "#[kelplend(clone,)]", "#[kelplend(clone())]", "#[kelplend(r#clone)]",
              "#[doc = concat!(\"a\", \"b\")]", "#[cfg(all(unix, not(test)))]", "#[a::b = 1 + 2]");
    tok(ch_.from(others));
  }

  // Up to three attributes in any mix. Several well-formed lists add up, because each appends its
  // names to `listed_`.
  void item_attrs() {
    const std::size_t n = ch_.pick(4);
    for (std::size_t i = 0; i < n; ++i) {
      switch (ch_.pick(5)) {
        case 0:
          doc();
          break;
        case 1:
          other_attr();
          break;
        case 2:
          may_borrow_list();
          break;
        case 3: {
          // Forms the list reader skips.
          static constexpr auto skipped = words(
              "#[kelplend(may_borrow)]", "#[kelplend(may_borrow = T)]",
              "#[kelplend(may_borrow(T), clone)]", "#[kelplend(clone)]", "#[kelplend(other(T))]");
          // Nothing is recorded here, so even the form that contains `may_borrow(T)` leaves `T`
          // unmarked.
          tok(ch_.from(skipped));
          break;
        }
        default:
          bad_may_borrow_list();
      }
    }
  }

  // Writes a well-formed list of zero to three names and records them for `may_borrow`. It needs
  // `types_` to be filled already.
  void may_borrow_list() {
    std::vector<std::string_view> names;
    const std::size_t n = ch_.pick(4);
    for (std::size_t i = 0; i < n; ++i) {
      // A parameter's name, or one that names none (inert).
      if (!types_.empty() && !ch_.one_in(4)) {
        // The same name may be drawn twice. That does no harm, since `may_borrow` only asks
        // whether a name is present.
        names.push_back(types_[ch_.pick(types_.size())].name);
      } else {
        static constexpr auto inert = words("Zed", "a", "T2", "r#Unknown");
        names.push_back(ch_.from(inert));
      }
    }
    attr_open();
    tok(ch_.one_in(5) ? "other" : "kelplend");
    tok("(");
    tok("may_borrow");
    // Kept in a variable so that the closing delimiter matches the opening one.
    const std::size_t d = ch_.pick(3);
    tok(d == 0 ? "(" : d == 1 ? "[" : "{");
    list(names.size(), [&](std::size_t i) { tok(names[i]); });
    tok(d == 0 ? ")" : d == 1 ? "]" : "}");
    tok(")");
    tok("]");
    // Names count whether the attribute was called `kelplend` or `other`. After a bad list nothing
    // more is recorded.
    if (!bad_list_) listed_.insert(listed_.end(), names.begin(), names.end());
  }

  // Writes a list whose content is not a plain series of parameter names, and switches the
  // expected outcome to the list error unless the item is a union.
  void bad_may_borrow_list() {
    static constexpr auto bad =
        words("A B", "A::B", "'a", "Self", "A<B>", "1", "self", "_", "T,,", "crate", "T U,");
    attr_open();
    tok("kelplend");
    tok("(");
    tok("may_borrow");
    tok("(");
    tok(ch_.from(bad));
    tok(")");
    tok(")");
    tok("]");
    // The first bad list drops the names gathered before it, and the flag keeps later ones out.
    // After `may_borrow(T)`, a bad list and `may_borrow(U)`, neither name is listed, so
    // `may_borrow_count` holds only parameters with their own marker.
    if (!bad_list_) listed_.clear();
    bad_list_ = true;
  }

  void field_attrs() {
    const std::size_t n = ch_.pick(3);
    for (std::size_t i = 0; i < n; ++i) {
      switch (ch_.pick(4)) {
        case 0:
          doc();
          break;
        case 1:
          other_attr();
          break;
        case 2:
          helper(ch_.one_in(4) ? "other" : "kelplend", "clone");
          // As with the lists, the marker counts under either attribute name. Once set it stays
          // set, so one marked field is enough, in a variant as well.
          item_.clone_marker = true;
          break;
        default:
          // Not recorded: `may_borrow` on a field does not make a parameter count.
          helper("kelplend", "may_borrow");
      }
    }
  }

  void vis() {
    static constexpr auto forms = words("", "pub", "pub(crate)", "pub(super)", "pub(self)",
                                        "pub(in crate::m)", "pub(in self)");
    const std::string_view v = ch_.from(forms);
    // An empty choice must not reach `tok`, which would add a space and overwrite `last_`.
    if (!v.empty()) tok(v);
  }

  // --- generics ---------------------------------------------------------------

  void generics() {
    const bool any = !lifetimes_.empty() || !types_.empty() || !consts_.empty();
    // An item without parameters mostly gets no brackets, but one time in six it gets an empty
    // `<>`, which Rust accepts.
    if (!any && !ch_.one_in(6)) return;
    tok("<");
    std::size_t emitted = 0;
    const auto sep = [&] {
      if (emitted++) tok(",");
    };
    for (std::size_t i = 0; i < lifetimes_.size(); ++i) {
      sep();
      if (ch_.one_in(6)) doc();
      tok(lifetimes_[i]);
      // Only a lifetime after the first can be bounded by it, as in `'b: 'a`, so the bound names
      // one already declared.
      if (i > 0 && ch_.one_in(2)) {
        tok(":");
        tok(lifetimes_[0]);
        if (ch_.one_in(3)) {
          tok("+");
          tok("'static");
        }
      }
    }
    for (const auto& p : types_) {
      sep();
      if (p.own_marker) {
        // The only attribute on a parameter that goes with `own_marker`. The forms in the branch
        // below are written for unmarked parameters and change no expectation.
        helper(ch_.one_in(4) ? "other" : "kelplend", "may_borrow");
      } else if (ch_.one_in(4)) {
        switch (ch_.pick(3)) {
          case 0:
            doc();
            break;
          case 1:
            tok("#[kelplend(may_borrow(T))]");
            break;  // a list here marks nothing
          default:
            tok("#[kelplend(may_borrow,)]");
        }
      }
      tok(p.name);
      if (ch_.one_in(2)) {
        tok(":");
        bounds(0, true);
      }
      if (ch_.one_in(4)) {
        tok("=");
        type(1, true);
      }
    }
    for (const auto& c : consts_) {
      sep();
      tok("const");
      tok(c);
      tok(":");
      tok(ch_.one_in(3) ? "bool" : "usize");
      if (ch_.one_in(3)) {
        tok("=");
        static constexpr auto defaults =
            words("3", "{ 1 + 2 }", "N", "{ core::mem::size_of::<u8>() }");
        tok(ch_.from(defaults));
      }
    }
    // Without an element a comma would give `<,>`, which does not parse.
    if (emitted && ch_.one_in(4)) tok(",");
    tok(">");
  }

  // `A + ?Sized + 'a + for<'x> Fn(&'x u8) -> u8`
  void bounds(int depth, bool maybe_unsized) {
    // At least one bound, so that a `dyn` or `impl` written by the caller is never left without a
    // trait.
    const std::size_t n = 1 + ch_.pick(3);
    for (std::size_t i = 0; i < n; ++i) {
      if (i) tok("+");
      bound(depth, maybe_unsized);
    }
  }

  // `maybe_unsized` is true only for bounds on a declared type parameter, in the brackets or in a
  // `where` predicate that starts with its name. Rust restricts `?Sized` to such places; elsewhere
  // the same choice writes `Send`.
  void bound(int depth, bool maybe_unsized) {
    switch (ch_.pick(depth >= max_depth ? 2 : 8)) {
      case 0:
        tok(ch_.from(simple_traits));
        break;
      case 1:
        if (maybe_unsized) {
          tok("?");
          tok("Sized");
        } else {
          tok("Send");
        }
        break;
      case 2:
        tok(some_lifetime());
        break;
      case 3:
        tok("Iterator");
        tok("<");
        tok("Item");
        tok("=");
        type(depth + 1, true);
        tok(">");
        break;
      case 4:
        fn_trait(depth);
        break;
      case 5:
        tok("for");
        tok("<");
        tok("'x");
        tok(">");
        tok("Fn");
        tok("(");
        tok("&'x");
        // No bare `dyn A + B` here: after `&'x` Rust wants such a type in parentheses.
        type(depth + 1, false);
        tok(")");
        break;
      case 6:
        tok("(");
        tok(ch_.from(simple_traits));
        tok(")");
        break;
      default:
        tok("Into");
        tok("<");
        type(depth + 1, true);
        tok(">");
    }
  }

  // `Fn(A, B) -> R`, `FnMut()`, `FnOnce(T)`
  void fn_trait(int depth) {
    static constexpr auto fns = words("Fn", "FnMut", "FnOnce");
    tok(ch_.from(fns));
    tok("(");
    list(ch_.pick(3), [&](std::size_t) { type(depth + 1, true); });
    tok(")");
    if (ch_.one_in(2)) {
      tok("->");
      type(depth + 1, false);
    }
  }

  void where_clause() {
    tok("where");
    // Zero is allowed: Rust accepts a `where` with no predicate after it.
    const std::size_t n = ch_.pick(4);
    list(n, [&](std::size_t) { predicate(); });
  }

  void predicate() {
    switch (ch_.pick(6)) {
      case 0:
        // Without a type parameter there is no name to constrain, so control falls into the next
        // case, which bounds an arbitrary type.
        if (!types_.empty()) {
          tok(types_[ch_.pick(types_.size())].name);
          tok(":");
          bounds(1, true);
          break;
        }
        [[fallthrough]];
      case 1:
        type(1, false);
        tok(":");
        bounds(1, false);
        break;
      case 2:
        // A lifetime predicate needs two declared lifetimes; with fewer, `u8: Copy` takes its
        // place.
        if (lifetimes_.size() > 1) {
          tok(lifetimes_[1]);
          tok(":");
          tok(lifetimes_[0]);
          break;
        }
        tok("u8");
        tok(":");
        tok("Copy");
        break;
      case 3:
        tok("for");
        tok("<");
        tok("'x");
        tok(">");
        tok("&'x");
        type(1, false);
        tok(":");
        tok("std::fmt::Debug");
        break;
      case 4:
        tok("<");
        type(2, false);
        tok("as");
        tok("IntoIterator");
        tok(">");
        tok("::");
        tok("Item");
        tok(":");
        tok("Send");
        break;
      default:
        tok("[");
        type(2, true);
        tok(";");
        tok("2");
        tok("]");
        tok(":");
        tok("Clone");
    }
  }

  // --- types ---------------------------------------------------------------------

  void type_param_or_primitive() {
    // Prefers a parameter two times in three. Once the bytes run out it gives the first parameter,
    // or the first primitive if there is none.
    if (!types_.empty() && !ch_.one_in(3))
      tok(types_[ch_.pick(types_.size())].name);
    else
      tok(ch_.from(primitives));
  }

  void generic_args(int depth, std::size_t n) {
    tok("<");
    list(
        n, [&](std::size_t) { type(depth + 1, true); }, false);
    tok(">");
  }

  // `allow_plus`: a bare `dyn A + B` may stand here (not after `&`, `*`, `->`).
  void type(int depth, bool allow_plus) {
    // Nested types are asked for at a greater depth. A field starts at 0, so in
    // `Vec<Vec<Vec<Vec<u8>>>>` the `u8` stands at depth 4, where only a primitive or a parameter
    // can be chosen.
    const std::size_t k = ch_.pick(depth >= max_depth ? 2 : 16);
    switch (k) {
      case 0:
        tok(ch_.from(primitives));
        break;
      case 1:
        type_param_or_primitive();
        break;
      case 2: {
        static constexpr auto one_arg =
            words("Vec", "Option", "Box", "std::rc::Rc", "::std::sync::Arc", "core::cell::Cell",
                  "crate::m::Wrapper", "self::Local", "super::Up", "PhantomData");
        tok(ch_.from(one_arg));
        generic_args(depth, 1);
        break;
      }
      case 3:
        tok(ch_.one_in(2) ? "std::collections::HashMap" : "Result");
        generic_args(depth, 2);
        break;
      case 4:
        tok("Cow");
        tok("<");
        tok(some_lifetime());
        tok(",");
        tok(ch_.one_in(2) ? "str" : "[u8]");
        tok(">");
        break;
      case 5:
        tok("&");
        if (!ch_.one_in(6)) tok(some_lifetime());
        if (ch_.one_in(3)) tok("mut");
        // Inside the brackets of a slice a bare `dyn A + B` is fine; directly after the reference
        // it is not, hence the different flags.
        if (ch_.one_in(3)) {
          tok("[");
          type(depth + 1, true);
          tok("]");
        } else {
          type(depth + 1, false);
        }
        break;
      case 6:
        tok("(");
        switch (ch_.pick(3)) {
          case 0:
            break;
          case 1:
            type(depth + 1, true);
            // The comma makes this a tuple of one; without it `(T)` is just `T` in parentheses.
            tok(",");
            break;
          default:
            list(2 + ch_.pick(2), [&](std::size_t) { type(depth + 1, true); });
        }
        tok(")");
        break;
      case 7: {
        tok("[");
        type(depth + 1, true);
        tok(";");
        static constexpr auto lens =
            words("4", "0x10", "{ 1 + 2 }", "N", "core::mem::size_of::<u64>()", "{ N * 2 }",
                  "LEN as usize", "(3)");
        const std::string_view len = ch_.from(lens);
        // Looks for the letter, which catches `N`, `{ N * 2 }` and `LEN as usize`. If the item has
        // no const parameter, these are replaced with `4`.
        const bool names_const = len.find('N') != std::string_view::npos;
        tok(names_const && consts_.empty() ? "4" : len);
        tok("]");
        break;
      }
      case 8:
        bare_fn(depth);
        break;
      case 9:
        tok("Box");
        tok("<");
        tok("dyn");
        bounds(depth + 1, false);
        tok(">");
        break;
      case 10:
        // Where a `+` may not stand bare, the trait object goes into parentheses behind a
        // reference: `&'a (dyn A + B)`.
        if (allow_plus) {
          tok(ch_.one_in(2) ? "impl" : "dyn");
          bounds(depth + 1, false);
        } else {
          tok("&");
          tok(some_lifetime());
          tok("(");
          tok("dyn");
          bounds(depth + 1, false);
          tok(")");
        }
        break;
      case 11:
        tok("*");
        tok(ch_.one_in(2) ? "const" : "mut");
        type(depth + 1, false);
        break;
      case 12:
        tok("<");
        type(depth + 1, true);
        if (!ch_.one_in(4)) {
          tok("as");
          tok(ch_.one_in(2) ? "Iterator" : "core::ops::Deref");
        }
        tok(">");
        tok("::");
        tok(ch_.one_in(2) ? "Item" : "Target");
        break;
      case 13: {
        static constexpr auto odd = words(
            "!", "_", "m!(T)", "ty![u8; 4]", "mac! { a b }", "Self", "Option<Box<Self>>",
            "dyn Send", "<Vec<u8> as IntoIterator>::IntoIter", "<T as Tr<u8>>::Gat<'static, 3>",
            "impl use<> + Sized", "r#type::X<u8>", "fn() -> !", "&'static (dyn Send + Sync)");
        const std::string_view o = ch_.from(odd);
        // These entries are bare `dyn` or `impl` types, so they too need a place that allows a
        // plus. `&'static (dyn Send + Sync)` brings its own parentheses and passes. A new bare
        // `dyn` entry would have to be added to this test.
        if ((o == "dyn Send" || o.substr(0, 4) == "impl") && !allow_plus) {
          tok("u8");
        } else {
          tok(o);
        }
        break;
      }
      case 14:
        tok("(");
        type(depth + 1, true);
        tok(")");
        break;
      default: {
        // Arguments of every kind: lifetimes, types, consts, bindings.
        tok("Mixed");
        tok("<");
        std::size_t n = 0;
        const auto sep = [&] {
          if (n++) tok(",");
        };
        // The order is fixed by Rust: lifetimes before types and consts, and associated items
        // last. `sep` writes a comma before all but the first argument, whichever optional ones
        // are present.
        if (ch_.one_in(2)) {
          sep();
          tok(some_lifetime());
        }
        sep();
        type(depth + 1, true);
        if (ch_.one_in(2)) {
          sep();
          static constexpr auto consts = words("3", "{ 4 }", "-1", "'c'", "true");
          tok(ch_.from(consts));
        }
        if (ch_.one_in(3)) {
          sep();
          tok("Assoc");
          if (ch_.one_in(2)) {
            tok("=");
            type(depth + 1, true);
          } else {
            tok(":");
            bounds(depth + 1, false);
          }
        }
        tok(">");
      }
    }
  }

  // `unsafe extern "C" fn(x: u8, ...) -> R`, `for<'x> fn(&'x u8)`
  void bare_fn(int depth) {
    const bool hrtb = ch_.one_in(3);
    if (hrtb) {
      tok("for");
      tok("<");
      tok("'x");
      tok(">");
    }
    if (ch_.one_in(3)) tok("unsafe");
    bool c_abi = false;
    if (ch_.one_in(3)) {
      tok("extern");
      // Remembered because `...` below is written only with an explicit `"C"`; a plain `extern`
      // does not get it.
      c_abi = !ch_.one_in(3);
      if (c_abi) tok("\"C\"");
    }
    tok("fn");
    tok("(");
    const std::size_t n = ch_.pick(3);
    for (std::size_t i = 0; i < n; ++i) {
      if (i) tok(",");
      if (ch_.one_in(3)) {
        tok(ch_.one_in(2) ? "_" : "name");
        tok(":");
      }
      // `'x` may be used only if the `for<'x>` above declared it. The flag passed to `type` then
      // also forbids a bare plus after the reference.
      const bool ref = hrtb && ch_.one_in(2);
      if (ref) tok("&'x");
      type(depth + 1, !ref);
    }
    // Nothing may follow `...`, so the trailing comma is tried only when the dots were not
    // written.
    if (c_abi && ch_.one_in(2)) {
      if (n) tok(",");
      tok("...");
    } else if (n && ch_.one_in(4)) {
      tok(",");
    }
    tok(")");
    if (ch_.one_in(2)) {
      tok("->");
      type(depth + 1, false);
    }
  }

  // --- bodies ------------------------------------------------------------------

  void named_fields() {
    tok("{");
    // Rust rejects two fields with one name, so a used name leaves the pool. At most three of the
    // thirteen are needed.
    std::vector<std::string_view> pool(field_names.begin(), field_names.end());
    const std::size_t n = ch_.pick(4);
    list(n, [&](std::size_t) {
      field_attrs();
      vis();
      const std::size_t at = ch_.pick(pool.size());
      tok(pool[at]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
      tok(":");
      type(0, true);
    });
    tok("}");
  }

  void unnamed_fields() {
    tok("(");
    list(ch_.pick(4), [&](std::size_t) {
      field_attrs();
      vis();
      type(0, true);
    });
    tok(")");
  }

  void struct_body() {
    // The place of `where` depends on the shape: after the parentheses of a tuple struct, but
    // before the braces of a struct with named fields. Tuple and unit structs end in `;`, the
    // braced form does not.
    switch (ch_.pick(5)) {
      case 0:
        named_fields();
        break;
      case 1:
        unnamed_fields();
        if (ch_.one_in(3)) where_clause();
        tok(";");
        break;
      case 2:
        tok(";");
        break;
      case 3:
        where_clause();
        named_fields();
        break;
      default:
        where_clause();
        tok(";");
    }
  }

  void enum_body() {
    if (ch_.one_in(3)) where_clause();
    tok("{");
    const std::size_t n = ch_.pick(5);
    std::vector<std::string_view> pool(variant_names.begin(), variant_names.end());
    // A variant is written as attributes, name, fields and then value; a value may follow any of
    // the three shapes. Names leave the pool here as well.
    list(n, [&](std::size_t) {
      if (ch_.one_in(3)) {
        if (ch_.one_in(2))
          doc();
        else
          other_attr();
      }
      const std::size_t at = ch_.pick(pool.size());
      tok(pool[at]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
      switch (ch_.pick(3)) {
        case 0:
          break;
        case 1:
          unnamed_fields();
          break;
        default:
          named_fields();
      }
      if (ch_.one_in(3)) {
        tok("=");
        static constexpr auto values =
            words("1", "0x10", "-1", "1 << 3", "{ 2 + 2 }", "'a' as isize", "(1 + 2) * 3",
                  "i32::MAX as isize", "!0", "if true { 1 } else { 2 }");
        tok(ch_.from(values));
      }
    });
    // May be 0, for an enum without variants. Structs and unions keep the default of 1.
    item_.variant_count = static_cast<int>(n);
    tok("}");
  }

  // A union has only the form with named fields, so there is no shape to choose.
  void union_body() {
    if (ch_.one_in(3)) where_clause();
    named_fields();
  }

  Choices ch_;
  bool compact_ = false;
  std::string out_;
  std::string_view last_;
  GeneratedItem item_;
  std::vector<std::string_view> lifetimes_;
  std::vector<TypeParam> types_;
  std::vector<std::string_view> consts_;
  std::vector<std::string_view> listed_;  // names in well-formed item-level lists
  // Not reset once set, so one bad list decides the outcome however many good ones surround it.
  bool bad_list_ = false;
};

}  // namespace

// The returned text is a literal and need not be freed. The `?` after the switch is reached only
// by a value that is none of the enumerators.
const char* expect_name(Expect e) {
  switch (e) {
    case Expect::CopyImpl:
      return "copying impl";
    case Expect::BorrowImpl:
      return "borrowing impl";
    case Expect::Union:
      return "union panic";
    case Expect::BadMayBorrowList:
      return "may_borrow list error";
    case Expect::MultipleLifetimes:
      return "multiple lifetimes error";
  }
  return "?";
}

// Depends on nothing but `bytes`: the same input gives the same item each time, which lets a saved
// input be replayed.
GeneratedItem generate_item(std::span<const std::uint8_t> bytes) { return Generator(bytes).run(); }

}  // namespace kl::fuzz
