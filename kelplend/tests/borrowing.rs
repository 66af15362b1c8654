//! Borrowing implementations derived on realistic items: they compile, the
//! result equals the source, and its text and byte fields point into the
//! source's memory.

use std::borrow::Cow;
use std::ptr;

use kelplend::KelpLend;

/// A text record with every borrowed field form.
#[derive(Debug, PartialEq, KelpLend)]
struct Record<'a> {
    name: &'a str,
    note: Cow<'a, str>,
    payload: Option<&'a [u8]>,
    id: u32,
    label: &'static str,
    #[kelplend(clone)]
    tags: Vec<String>,
}

/// Named, tuple and unit variants.
#[derive(Debug, PartialEq, KelpLend)]
enum Entry<'a> {
    Named { key: &'a str, value: Cow<'a, [u8]> },
    Pair(&'a str, u64),
    Empty,
}

/// Other derived items nested directly, in containers and in arrays.
#[derive(Debug, PartialEq, KelpLend)]
struct Document<'a> {
    title: Cow<'a, str>,
    head: Record<'a>,
    entries: Vec<Entry<'a>>,
    corners: [Option<Entry<'a>>; 2],
    pair: (&'a str, Option<Cow<'a, str>>),
}

/// A may-borrow parameter marked on the parameter.
#[derive(Debug, KelpLend)]
struct Wrap<#[kelplend(may_borrow)] T> {
    inner: T,
}

// By hand: `derive(PartialEq)` of older compilers copies the parameter's
// attribute to where the helper is unknown.
impl<T: PartialEq> PartialEq for Wrap<T> {
    fn eq(&self, other: &Self) -> bool {
        self.inner == other.inner
    }
}

/// May-borrow parameters listed on the item, next to a lifetime and an
/// ordinary parameter.
#[derive(Debug, PartialEq, KelpLend)]
#[kelplend(may_borrow(K, V))]
enum Keyed<'a, K, V, N> {
    Entry { key: K, value: Option<V>, count: N },
    Labelled(&'a str, Wrap<K>),
    Nothing,
}

/// An ordinary type parameter only: it converts to itself.
#[derive(Debug, PartialEq, KelpLend)]
struct Tagged<'a, T> {
    tag: &'a str,
    value: T,
    values: Vec<T>,
}

fn same_str(a: &str, b: &str) -> bool {
    ptr::eq(a, b)
}

fn record(bytes: &[u8]) -> Record<'_> {
    Record {
        name: "gull",
        note: Cow::Owned(String::from("owned note")),
        payload: Some(bytes),
        id: 7,
        label: "static",
        tags: vec![String::from("sea")],
    }
}

#[test]
fn text_record_borrows_from_the_source() {
    let bytes = vec![1u8, 2, 3];
    let source = record(&bytes);
    let lent: Record<'_> = KelpLend::kelp_lend(&source);
    assert_eq!(lent, source);
    assert!(same_str(lent.name, source.name));
    assert!(matches!(lent.note, Cow::Borrowed(_)), "an owned Cow is lent borrowed");
    assert!(same_str(&lent.note, &source.note));
    assert!(ptr::eq(lent.payload.unwrap(), source.payload.unwrap()));
    assert!(same_str(lent.label, source.label));
    // The cloned field owns new memory.
    assert!(!ptr::eq(lent.tags.as_ptr(), source.tags.as_ptr()));

    let empty = Record { payload: None, note: Cow::Borrowed("borrowed"), ..record(&bytes) };
    let lent = Record::kelp_lend(&empty);
    assert_eq!(lent, empty);
    assert!(same_str(&lent.note, &empty.note));
}

#[test]
fn enum_variants_borrow_from_the_source() {
    let owned = String::from("key");
    let sources = [
        Entry::Named { key: &owned, value: Cow::Owned(vec![9, 8]) },
        Entry::Pair("left", 42),
        Entry::Empty,
    ];
    for source in &sources {
        let lent = Entry::kelp_lend(source);
        assert_eq!(&lent, source);
        match (&lent, source) {
            (Entry::Named { key: a, value: va }, Entry::Named { key: b, value: vb }) => {
                assert!(same_str(a, b));
                assert!(matches!(va, Cow::Borrowed(_)));
                assert!(ptr::eq(&**va, &**vb));
            }
            (Entry::Pair(a, _), Entry::Pair(b, _)) => assert!(same_str(a, b)),
            (Entry::Empty, Entry::Empty) => {}
            _ => unreachable!(),
        }
    }
}

#[test]
fn nested_items_borrow_through_containers() {
    let bytes = vec![4u8];
    let text = String::from("pair text");
    let source = Document {
        title: Cow::Owned(String::from("title")),
        head: record(&bytes),
        entries: vec![Entry::Pair(&text, 1), Entry::Empty],
        corners: [Some(Entry::Named { key: "corner", value: Cow::Owned(vec![1]) }), None],
        pair: (&text, Some(Cow::Owned(String::from("second")))),
    };
    let lent = Document::kelp_lend(&source);
    assert_eq!(lent, source);
    assert!(same_str(&lent.title, &source.title));
    assert!(same_str(lent.head.name, source.head.name));
    assert!(same_str(&lent.head.note, &source.head.note));
    match (&lent.entries[0], &source.entries[0]) {
        (Entry::Pair(a, _), Entry::Pair(b, _)) => assert!(same_str(a, b)),
        _ => unreachable!(),
    }
    match (&lent.corners[0], &source.corners[0]) {
        (Some(Entry::Named { value: a, .. }), Some(Entry::Named { value: b, .. })) => {
            assert!(matches!(a, Cow::Borrowed(_)));
            assert!(ptr::eq(&**a, &**b));
        }
        _ => unreachable!(),
    }
    assert!(same_str(lent.pair.0, source.pair.0));
    let (a, b) = (lent.pair.1.as_ref().unwrap(), source.pair.1.as_ref().unwrap());
    assert!(matches!(a, Cow::Borrowed(_)));
    assert!(same_str(a, b));
}

#[test]
fn may_borrow_parameter_reads_a_string_back_as_str() {
    let source = Wrap { inner: String::from("wrapped") };
    let lent: Wrap<&str> = KelpLend::kelp_lend(&source);
    assert_eq!(lent.inner, source.inner);
    assert!(same_str(lent.inner, &source.inner));

    // The same item lends its own type too.
    let owned: Wrap<String> = KelpLend::kelp_lend(&source);
    assert_eq!(owned, source);
    let copied: Wrap<u32> = KelpLend::kelp_lend(&Wrap { inner: 5u32 });
    assert_eq!(copied, Wrap { inner: 5 });
    let short: Wrap<&str> = KelpLend::kelp_lend(&lent);
    assert!(same_str(short.inner, &source.inner));

    // Other owners lend their borrowed forms.
    let bytes = Wrap { inner: vec![1u8, 2] };
    let lent: Wrap<&[u8]> = KelpLend::kelp_lend(&bytes);
    assert!(ptr::eq(lent.inner, bytes.inner.as_slice()));
    let cow: Wrap<Cow<'_, str>> = KelpLend::kelp_lend(&source);
    assert!(matches!(cow.inner, Cow::Borrowed(_)));
    assert!(same_str(&cow.inner, &source.inner));
    let boxed = Wrap { inner: Box::new(3u64) };
    let lent: Wrap<&u64> = KelpLend::kelp_lend(&boxed);
    assert!(ptr::eq(lent.inner, &*boxed.inner));
}

#[test]
fn listed_may_borrow_parameters_in_an_enum() {
    let label = String::from("label");
    let sources: [Keyed<'_, String, Vec<u8>, u16>; 3] = [
        Keyed::Entry { key: String::from("k"), value: Some(vec![1, 2]), count: 2 },
        Keyed::Labelled(&label, Wrap { inner: String::from("w") }),
        Keyed::Nothing,
    ];
    for source in &sources {
        let lent: Keyed<'_, &str, &[u8], u16> = KelpLend::kelp_lend(source);
        match (&lent, source) {
            (
                Keyed::Entry { key: a, value: va, count: ca },
                Keyed::Entry { key: b, value: vb, count: cb },
            ) => {
                assert!(same_str(a, b));
                assert!(ptr::eq(va.unwrap(), vb.as_deref().unwrap()));
                assert_eq!(ca, cb);
            }
            (Keyed::Labelled(a, wa), Keyed::Labelled(b, wb)) => {
                assert!(same_str(a, b));
                assert!(same_str(wa.inner, &wb.inner));
            }
            (Keyed::Nothing, Keyed::Nothing) => {}
            _ => panic!("variant changed: {lent:?} from {source:?}"),
        }
    }
}

#[test]
fn ordinary_parameter_converts_to_itself() {
    let tag = String::from("tag");
    let source = Tagged { tag: &tag, value: String::from("v"), values: vec![String::from("w")] };
    let lent = Tagged::kelp_lend(&source);
    assert_eq!(lent, source);
    assert!(same_str(lent.tag, source.tag));

    let inner = String::from("inner");
    let nested = Tagged { tag: "outer", value: Wrap { inner: inner.as_str() }, values: vec![] };
    let lent = Tagged::kelp_lend(&nested);
    assert_eq!(lent, nested);
    assert!(same_str(lent.value.inner, &inner));
}

// What rustc sees: the expansion of a few items, as the pretty printer shows
// it, against the token text the core's own tests expect. Both sides are
// compared without whitespace and without the trailing commas that the
// printer drops (before a closing bracket, and after the last where-predicate).

/// `(item, expected tokens)`; the texts are those of the core's tests.
const EXPANSIONS: &[(&str, &str)] = &[
    (
        "struct Text<'a> { s: Cow<'a, str>, n: u32 }",
        "impl < 'kl , 'kl_inner , > kelplend :: KelpLend < 'kl , Text < 'kl_inner , >> for Text < 'kl , > where \
         {fn kelp_lend (this : & 'kl Text < 'kl_inner , >) -> Self {match * this {Text {s : ref __binding_0 , n \
         : ref __binding_1 ,} => {Text {s : < Cow < 'kl , str > as kelplend :: KelpLend < 'kl , Cow < 'kl_inner \
         , str > >> :: kelp_lend (__binding_0) , n : * __binding_1 ,}}}}}",
    ),
    (
        "#[kelplend(may_borrow(T))] struct Wrap<T> { inner: T }",
        "impl < 'kl , 'kl_inner , T , TKLParamC > kelplend :: KelpLend < 'kl , Wrap < TKLParamC >> for Wrap < T \
         > where T : kelplend :: KelpLend < 'kl , TKLParamC > , TKLParamC : kelplend :: KelpLend < 'kl_inner , T \
         > , {fn kelp_lend (this : & 'kl Wrap < TKLParamC >) -> Self {match * this {Wrap {inner : ref \
         __binding_0 ,} => {Wrap {inner : < T as kelplend :: KelpLend < 'kl , TKLParamC >> :: kelp_lend \
         (__binding_0) ,}}}}}",
    ),
    (
        "#[kelplend(may_borrow(M))] enum Shape<'a, T, M> { Circle { r: T }, Pair(&'a str, M), Empty = 3 }",
        "impl < 'kl , 'kl_inner , T , M , MKLParamC > kelplend :: KelpLend < 'kl , Shape < 'kl_inner , T , \
         MKLParamC >> for Shape < 'kl , T , M > where T : kelplend :: KelpLend < 'kl , T > , M : kelplend :: \
         KelpLend < 'kl , MKLParamC > , MKLParamC : kelplend :: KelpLend < 'kl_inner , M > , {fn kelp_lend \
         (this : & 'kl Shape < 'kl_inner , T , MKLParamC >) -> Self {match * this {Shape :: Circle {r : ref \
         __binding_0 ,} => {Shape :: Circle {r : < T as kelplend :: KelpLend < 'kl , T >> :: kelp_lend \
         (__binding_0) ,}} Shape :: Pair (ref __binding_0 , ref __binding_1 ,) => {Shape :: Pair (< & 'kl str \
         as kelplend :: KelpLend < 'kl , & 'kl_inner str >> :: kelp_lend (__binding_0) , < M as kelplend :: \
         KelpLend < 'kl , MKLParamC >> :: kelp_lend (__binding_1) ,)} Shape :: Empty => {Shape :: Empty}}}}",
    ),
];

fn normalized(text: &str) -> String {
    let mut out = String::new();
    for c in text.chars().filter(|c| !c.is_whitespace()) {
        if matches!(c, '>' | ')' | '}' | ']' | '{') && out.ends_with(',') {
            out.pop();
        }
        out.push(c);
    }
    out
}

/// The newest file in `dir` named `<prefix>-<hash><suffix>`.
fn newest(dir: &std::path::Path, prefix: &str, suffix: &str) -> std::path::PathBuf {
    std::fs::read_dir(dir)
        .expect("deps directory")
        .filter_map(Result::ok)
        .filter(|e| {
            let name = e.file_name().to_string_lossy().into_owned();
            name.starts_with(&format!("{prefix}-")) && name.ends_with(suffix)
        })
        .max_by_key(|e| e.metadata().and_then(|m| m.modified()).ok())
        .unwrap_or_else(|| panic!("no {prefix}-*{suffix} in {}", dir.display()))
        .path()
}

#[test]
fn rustc_sees_the_expected_expansion() {
    use std::env::consts::{DLL_PREFIX, DLL_SUFFIX};
    use std::process::Command;

    let deps = std::env::current_exe().unwrap().parent().unwrap().to_path_buf();
    // The trait is in every build of the runtime, whatever its features; the
    // derive is named by its own crate, which the runtime may not re-export.
    let runtime = newest(&deps, "libkelplend", ".rlib");
    let derive = newest(&deps, &format!("{DLL_PREFIX}kelplend_derive"), DLL_SUFFIX);
    let rustc = std::path::Path::new(env!("CARGO")).with_file_name("rustc");
    let dir = std::env::temp_dir().join(format!("kelplend-expansion-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();

    // Older compilers have a discriminant beside fields as a feature only.
    let features = if cfg!(kl_mixed_discriminants) { "" } else { "#![feature(arbitrary_enum_discriminant)]\n" };
    for (i, (item, expected)) in EXPANSIONS.iter().enumerate() {
        let file = dir.join(format!("item{i}.rs"));
        std::fs::write(&file, format!("{features}use std::borrow::Cow;\n#[derive(kelplend_derive::KelpLend)]\n{item}\n")).unwrap();
        let out = Command::new(&rustc)
            .env("RUSTC_BOOTSTRAP", "1")
            .args(["-Zunpretty=expanded", "--edition", "2021", "--crate-type", "lib", "--crate-name", "expansion"])
            .arg("--extern")
            .arg(format!("kelplend={}", runtime.display()))
            .arg("--extern")
            .arg(format!("kelplend_derive={}", derive.display()))
            .arg("-L")
            .arg(format!("dependency={}", deps.display()))
            .arg(&file)
            .output()
            .expect("run rustc");
        let printed = String::from_utf8(out.stdout).unwrap();
        assert!(out.status.success(), "{item}: {}", String::from_utf8_lossy(&out.stderr));
        let start = printed.find("impl<").unwrap_or_else(|| panic!("no impl in:\n{printed}"));
        assert_eq!(normalized(&printed[start..]), normalized(expected), "{item}");
    }
    std::fs::remove_dir_all(&dir).ok();
}
