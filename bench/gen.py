#!/usr/bin/env python3
"""Writes a crate of N derived items in a realistic mix, in one of the
benchmark's variants:

  none    the items without the derive (their Clone/Copy derives kept)
  derive  #[derive(KelpLend)] on every item
  hand    `none` plus the derive's expansion written out as source
          (made by run.py from rustc's expanded output of `derive`)
  noop    a derive that returns nothing, on every item
  echo    a derive that reads its whole input, on every item
  replay  the derive's adapter answering from a table of the core's answers
          recorded before (run.py records it), on every item
  clone   the built-in #[derive(Clone)] on every item not already Clone

The mix (fixed seed, so every variant has the same items): copying structs
of scalars with #[derive(Clone, Copy)]; cloned fields; borrowing structs
with &'a str, Cow<'a, str>, Option<&'a [u8]> and u32 fields, some holding
an earlier borrowing item; generic items with parameter-level and
item-level may_borrow; enums of 3 to 6 variants of mixed shapes, copying
and borrowing; every 50th item has 50 fields; doc comments on most items
and some fields.

Usage: gen.py N VARIANT OUT_FILE
"""
import random
import sys

SCALARS = ["u8", "u16", "u32", "u64", "i16", "i32", "i64", "f32", "f64", "bool", "char", "usize"]
BORROWED = ["&'a str", "Cow<'a, str>", "Option<&'a [u8]>", "u32"]
WORDS = ("the value of this field as read from the source record; kept for the lookup tables, "
         "the parser and the report writer").split()

VARIANTS = ("none", "derive", "hand", "noop", "echo", "replay", "clone")


class Item:
    """One item: its text with two holes, the derive list and helper attributes."""

    def __init__(self, name, clone_derived, lines):
        self.name = name
        self.clone_derived = clone_derived  # the item derives Clone itself
        self.lines = lines  # text lines; '@DERIVE' marks the derive line


def doc(rng, indent=""):
    n = rng.randint(4, 14)
    text = " ".join(rng.choice(WORDS) for _ in range(n))
    return f"{indent}/// {text[0].upper()}{text[1:]}."


def fields_text(rng, types, indent="    ", clone_marks=()):
    out = []
    for i, t in enumerate(types):
        if rng.random() < 0.2:
            out.append(doc(rng, indent))
        if i in clone_marks:
            out.append(f"{indent}#[kelplend(clone)]")
        out.append(f"{indent}pub f{i}: {t},")
    return out


def copy_struct(rng, name, width=None):
    n = width or rng.randint(2, 8)
    types = [rng.choice(SCALARS) for _ in range(n)]
    lines = [doc(rng), "#[derive(Clone, Copy@KL)]"]
    if width is None and rng.random() < 0.25:
        lines.append(f"pub struct {name}({', '.join('pub ' + t for t in types)});")
    else:
        lines.append(f"pub struct {name} {{")
        lines += fields_text(rng, types)
        lines.append("}")
    return Item(name, True, lines)


def clone_struct(rng, name):
    types = ["String", "u32", "Vec<String>", rng.choice(SCALARS)]
    lines = [doc(rng), "#[derive(Clone@KL)]", f"pub struct {name} {{"]
    lines += fields_text(rng, types, clone_marks=(0, 2))
    lines.append("}")
    return Item(name, True, lines)


def borrow_struct(rng, name, earlier, width=None):
    n = width or rng.randint(3, 8)
    types = [rng.choice(BORROWED[:3])] + [rng.choice(BORROWED) for _ in range(n - 1)]
    marks = ()
    if width is None and rng.random() < 0.2:
        types.append("Vec<String>")
        marks = (len(types) - 1,)
    if width is None and earlier and rng.random() < 0.25:
        types.append(f"{rng.choice(earlier)}<'a>")
    lines = [doc(rng), "@DERIVE", f"pub struct {name}<'a> {{"]
    lines += fields_text(rng, types, clone_marks=marks)
    lines.append("}")
    return Item(name, False, lines)


def param_generic(rng, name):
    lines = [doc(rng), "@DERIVE", f"pub struct {name}<#[kelplend(may_borrow)] T> {{",
             "    pub inner: T,", f"    pub id: {rng.choice(['u32', 'u64'])},", "}"]
    return Item(name, False, lines)


def item_generic(rng, name):
    lines = [doc(rng), "@DERIVE", "#[kelplend(may_borrow(K, V))]"]
    if rng.random() < 0.5:
        lines += [f"pub enum {name}<'a, K, V, N> {{",
                  "    Entry { key: K, value: Option<V>, count: N },",
                  "    Labelled(&'a str, u32),",
                  "    Nothing,",
                  "}"]
    else:
        lines += [f"pub struct {name}<'a, K, V, N> {{",
                  "    pub key: K,", "    pub value: Option<V>,", "    pub count: N,",
                  "    pub label: &'a str,", "}"]
    return Item(name, False, lines)


def variant_lines(rng, idx, types):
    shape = rng.choice(("unit", "tuple", "named"))
    if shape == "unit":
        return [f"    V{idx},"]
    fields = [rng.choice(types) for _ in range(rng.randint(1, 3))]
    if shape == "tuple":
        return [f"    V{idx}({', '.join(fields)}),"]
    return [f"    V{idx} {{ {', '.join(f'x{j}: {t}' for j, t in enumerate(fields))} }},"]


def enum_item(rng, name, borrowing):
    lines = [doc(rng)]
    lines.append("@DERIVE" if borrowing else "#[derive(Clone, Copy@KL)]")
    lines.append(f"pub enum {name}{'<' + chr(39) + 'a>' if borrowing else ''} {{")
    for v in range(rng.randint(3, 6)):
        if rng.random() < 0.3:
            lines.append(doc(rng, "    "))
        if v == 0 and borrowing:
            lines.append(f"    V0 {{ key: {rng.choice(BORROWED[:3])}, value: {rng.choice(BORROWED)} }},")
            continue
        lines += variant_lines(rng, v, BORROWED + ["u64"] if borrowing else SCALARS)
    lines.append("}")
    return Item(name, not borrowing, lines)


def make_items(n, seed=7):
    rng = random.Random(seed)
    items, borrowers = [], []
    for i in range(n):
        name = f"Item{i}"
        if i % 50 == 49:
            item = (copy_struct(rng, name, width=50) if (i // 50) % 2 == 0
                    else borrow_struct(rng, name, [], width=50))
        else:
            r = rng.random()
            if r < 0.30:
                item = copy_struct(rng, name)
            elif r < 0.35:
                item = clone_struct(rng, name)
            elif r < 0.60:
                item = borrow_struct(rng, name, borrowers[-20:])
            elif r < 0.65:
                item = param_generic(rng, name)
            elif r < 0.70:
                item = item_generic(rng, name)
            elif r < 0.82:
                item = enum_item(rng, name, borrowing=False)
            else:
                item = enum_item(rng, name, borrowing=True)
        if any("@DERIVE" in l for l in item.lines) and "<'a>" in item.lines[2] and "struct" in item.lines[2]:
            borrowers.append(name)
        items.append(item)
    return items


def render(items, variant, hand_impls=""):
    derive_name = {"derive": "KelpLend", "noop": "Noop", "echo": "Echo", "replay": "Replay"}.get(variant)
    keep_helpers = derive_name is not None
    out = ["//! Generated by bench/gen.py.",
           "#![allow(dead_code, unused_imports)]",
           "use std::borrow::Cow;",
           "use kelplend::KelpLend;"]
    if variant == "noop":
        out.append("use bench_noop::Noop;")
    if variant == "echo":
        out.append("use bench_echo::Echo;")
    if variant == "replay":
        out.append("use bench_replay::Replay;")
    for item in items:
        out.append("")
        for line in item.lines:
            if "@KL" in line:
                extra = f", {derive_name}" if derive_name else ""
                line = line.replace("@KL", extra)
            elif line == "@DERIVE":
                if derive_name:
                    line = f"#[derive({derive_name})]"
                elif variant == "clone":
                    line = "#[derive(Clone)]"
                else:
                    continue
            elif not keep_helpers and "#[kelplend(" in line:
                line = strip_helper(line)
                if not line.strip():
                    continue
            out.append(line)
    if hand_impls:
        out.append("")
        out.append(hand_impls)
    return "\n".join(out) + "\n"


def strip_helper(line):
    """Drops `#[kelplend(...)]` attributes from one line."""
    while "#[kelplend(" in line:
        start = line.index("#[kelplend(")
        depth, j = 0, start + 1
        while True:
            c = line[j]
            depth += c == "["
            depth -= c == "]"
            j += 1
            if depth == 0:
                break
        line = line[:start] + line[j:].lstrip()
    return line


def count_derives(items, variant):
    if variant == "clone":
        return sum(not it.clone_derived for it in items)
    return len(items)


def main():
    n, variant, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    if variant not in VARIANTS or variant == "hand":
        sys.exit(f"variant: one of {', '.join(v for v in VARIANTS if v != 'hand')} (hand is made by run.py)")
    with open(out, "w") as f:
        f.write(render(make_items(n), variant))


if __name__ == "__main__":
    main()
