/*
 * Builds the list of derive inputs as source text: handwritten items first, then ones to be
 * refused, then two generated wide structs. The generated ones take their field types from a
 * table, picked by an integer sequence with a constant start, so a given field count produces the
 * same text on each call.
 */
#include "support/sample_items.hpp"

#include <array>
#include <cstdint>

namespace kl::test {

namespace {

// The entries use the parameters 'a, T, K, V and N, which the struct header in wide_item declares;
// an entry naming another parameter would need it added there.
constexpr std::array<const char*, 12> field_types = {
    "&'a str",
    "u32",
    "Option<&'a [u8]>",
    "Cow<'a, str>",
    "Vec<T>",
    "(&'a str, Option<K>)",
    "[Option<&'a V>; 4]",
    "Box<dyn Fn(&'a u8) -> u8 + 'a>",
    "<T as Iterator>::Item",
    "&'a mut [(K, V)]",
    "Result<Wrap<'a, T>, ()>",
    "[u8; N * 2 + 1]",
};

}  // namespace

// K is marked by the attribute on the item and V by the attribute on the parameter itself. Zero
// fields leaves the braces empty.
std::string wide_item(std::size_t fields) {
  std::string s =
      "#[kelplend(may_borrow(K))]\npub struct Wide<'a, T: Clone + 'a, K, #[kelplend(may_borrow)] "
      "V, "
      "const N: usize>\nwhere\n    T: Iterator,\n{\n";
  // A fixed linear congruential sequence picks the types.
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < fields; ++i) {
    // Unsigned wrap-around at 32 bits is the modulus of the sequence. The index comes from bit 16
    // upwards because the low bits of such a sequence repeat after short periods.
    x = x * 1103515245u + 12345u;
    // With 8 fields only field_3 gets the marker; with 64 fields nine do, the last being field_59.
    if (i % 7 == 3) s += "    #[kelplend(clone)]\n";
    s += "    pub field_" + std::to_string(i) + ": " + field_types[(x >> 16) % field_types.size()] +
         ",\n";
  }
  return s + "}\n";
}

std::vector<std::string> sample_items() {
  std::vector<std::string> items = {
      "struct Unit;",
      "#[derive(Clone, Copy)] pub struct Point { x: i32, y: i32 }",
      "pub struct Pair<A, B>(pub A, B) where A: Copy;",
      "struct Cloned<T> { #[kelplend(clone)] name: String, value: T }",
      "pub struct Record<'a> { name: &'a str, note: Cow<'a, str>, payload: Option<&'a [u8]>, id: "
      "u32, label: &'static str }",
      "enum Entry<'a> { Named { key: &'a str, value: Cow<'a, [u8]> }, Pair(&'a str, u64), Empty }",
      "struct Wrap<#[kelplend(may_borrow)] T> { inner: T }",
      "#[kelplend(may_borrow(K, V))] enum Keyed<'a, K, V, N> { Entry { key: K, value: Option<V>, "
      "count: N }, Labelled(&'a str, Wrap<K>), Nothing }",
      "struct Tagged<'a, T: ?Sized + 'a> { tag: &'a str, value: &'a T, values: Vec<&'a T> }",
      "#[repr(u8)] enum Code { A = 1, B = 2 + 3 * 4, C = { 7 } }",
      "struct Arrays<'a, const N: usize> { a: [&'a u8; N], b: [[u8; 2]; { N + 1 }] }",
      "struct Fns<'a> { f: fn(&'a u8) -> &'a u8, g: for<'b> fn(&'b u8) -> &'b u8, h: &'a dyn "
      "Fn(u8) }",
      "pub(crate) struct Paths<'a> { a: <Vec<u8> as IntoIterator>::Item, b: ::std::borrow::Cow<'a, "
      "str>, c: self::m::T<'a> }",
      // Refusals.
      "fn f() {}",
      "struct S<'a, 'b> { a: &'a u8, b: &'b u8 }",
      "#[kelplend(may_borrow(1))] struct S<T> { t: T }",
      "union U<'a> { a: &'a u8 }",
      "struct S { a: u8 } extra",
  };
  items.push_back(wide_item(8));
  items.push_back(wide_item(64));
  return items;
}

}  // namespace kl::test
