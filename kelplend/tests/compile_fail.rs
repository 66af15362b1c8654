//! Compile-fail cases: each `tests/compile-fail/NAME.rs` is compiled against
//! this crate, and the compiler's output must equal `NAME.stderr` beside it
//! once paths are normalised. `KELPLEND_BLESS=1` writes the expected files
//! from the actual output instead, and records the compiler release in
//! `tests/compile_fail.rustc-release`; with another release the comparison
//! is skipped. The other tests here run with every compiler.

use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::{Mutex, PoisonError};

struct Deps {
    /// This crate's library, which every case links.
    rlib: PathBuf,
    /// Where its dependencies, the derive among them, were built.
    dir: PathBuf,
}

/// This crate built once for all tests of this file.
fn deps() -> &'static Deps {
    static DEPS: Mutex<Option<&'static Deps>> = Mutex::new(None);
    let mut deps = DEPS.lock().unwrap_or_else(PoisonError::into_inner);
    *deps.get_or_insert_with(|| Box::leak(Box::new(build_deps())))
}

/// Builds this crate with cargo, in the target directory of this test, and
/// finds its library in cargo's report.
fn build_deps() -> Deps {
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let target_dir = std::env::current_exe()
        .ok()
        .and_then(|exe| Some(exe.parent()?.parent()?.parent()?.to_path_buf()))
        .expect("the test binary lies in <target>/<profile>/deps");
    let out = Command::new(cargo)
        .args(["build", "-p", "kelplend", "--lib", "--message-format=json"])
        .arg("--target-dir")
        .arg(&target_dir)
        .current_dir(env!("CARGO_MANIFEST_DIR"))
        .output()
        .expect("cargo runs");
    assert!(
        out.status.success(),
        "cargo build failed:\n{}",
        String::from_utf8_lossy(&out.stderr)
    );
    let report = String::from_utf8(out.stdout).expect("cargo's report is UTF-8");
    let files: Vec<PathBuf> = report
        .lines()
        .filter(|l| {
            l.contains(r#""reason":"compiler-artifact""#) && l.contains(r#""name":"kelplend","#)
        })
        .find_map(|l| {
            let files = &l[l.find(r#""filenames":["#)? + 13..];
            let files = &files[..files.find(']')?];
            Some(
                files
                    .split(',')
                    .map(|f| PathBuf::from(f.trim_matches('"')))
                    .collect(),
            )
        })
        .expect("cargo reports the library of kelplend");
    let with_extension = |e: &str| {
        files
            .iter()
            .find(|f| f.extension() == Some(e.as_ref()))
            .cloned()
    };
    let rlib = with_extension("rlib").expect("kelplend's rlib");
    // The metadata file stays in the dependency folder; the rlib may be a
    // copy one level up.
    let dir = with_extension("rmeta").unwrap_or_else(|| rlib.clone());
    let dir = dir.parent().expect("the library's folder").to_path_buf();
    Deps { rlib, dir }
}

/// Stable text for comparison: no absolute paths, no links, no trailing
/// blanks.
fn normalise(output: &str, case_dir: &Path, deps: &Deps) -> String {
    let mut text = output.replace(&case_dir.display().to_string(), "$DIR");
    text = text.replace(&deps.dir.display().to_string(), "$DEPS");
    while let Some(start) = text.find("<http") {
        match text[start..].find('>') {
            Some(len) => text.replace_range(start..start + len + 1, "<URL>"),
            None => break,
        }
    }
    let mut lines: Vec<&str> = text.lines().map(str::trim_end).collect();
    while lines.last() == Some(&"") {
        lines.pop();
    }
    lines.join("\n") + "\n"
}

enum Outcome {
    Pass,
    Fail(String),
}

/// The file holding the compiler release the expected outputs were blessed
/// with; other releases word their messages differently.
const BLESSED_RELEASE: &str = "tests/compile_fail.rustc-release";

/// `MAJOR.MINOR` of the compiler the cases run with.
fn rustc_release() -> String {
    let out = Command::new(rustc_path())
        .arg("--version")
        .output()
        .expect("rustc runs");
    let version = String::from_utf8_lossy(&out.stdout);
    version
        .split_whitespace()
        .nth(1)
        .and_then(|v| v.rsplit_once('.'))
        .map(|(release, _)| release.to_string())
        .expect("rustc prints `rustc MAJOR.MINOR.PATCH`")
}

/// The compiler of this toolchain: `RUSTC`, else the one beside cargo.
fn rustc_path() -> PathBuf {
    if let Some(rustc) = std::env::var_os("RUSTC") {
        return rustc.into();
    }
    std::env::var_os("CARGO")
        .map(|cargo| Path::new(&cargo).with_file_name("rustc"))
        .filter(|rustc| rustc.is_file())
        .unwrap_or_else(|| "rustc".into())
}

/// Type-checks the library crate `dir/NAME.rs` against this crate.
fn rustc(dir: &Path, name: &str, deps: &Deps, scratch: &Path) -> Command {
    let out_dir = scratch.join(name);
    std::fs::create_dir_all(&out_dir).expect("scratch folder");
    let mut extern_arg = std::ffi::OsString::from("kelplend=");
    extern_arg.push(&deps.rlib);
    let mut dep_arg = std::ffi::OsString::from("dependency=");
    dep_arg.push(&deps.dir);
    let mut cmd = Command::new(rustc_path());
    cmd.args([
        "--edition=2021",
        "--crate-type=lib",
        "--emit=metadata",
        "--color=never",
    ])
    .args(["--crate-name", &name.replace('-', "_")])
    .arg("--out-dir")
    .arg(&out_dir)
    .arg("-L")
    .arg(dep_arg)
    .arg("--extern")
    .arg(extern_arg)
    .arg(format!("{name}.rs"))
    .current_dir(dir)
    .env_remove("RUST_BACKTRACE");
    cmd
}

fn run_case(case: &Path, deps: &Deps, scratch: &Path, bless: bool) -> Outcome {
    let dir = case.parent().expect("cases lie in a folder");
    let name = case
        .file_stem()
        .expect("a file name")
        .to_string_lossy()
        .into_owned();
    let out = rustc(dir, &name, deps, scratch)
        .arg("--diagnostic-width=100")
        .output()
        .expect("rustc runs");
    if out.status.success() {
        return Outcome::Fail(format!("{name}: compiled, but must fail"));
    }
    let actual = normalise(&String::from_utf8_lossy(&out.stderr), dir, deps);
    let expected_path = case.with_extension("stderr");
    if bless {
        std::fs::write(&expected_path, &actual).expect("write the expected output");
        return Outcome::Pass;
    }
    let expected = std::fs::read_to_string(&expected_path).unwrap_or_default();
    if expected == actual {
        Outcome::Pass
    } else {
        Outcome::Fail(format!(
            "{name}: compiler output differs\n--- expected ({})\n{expected}--- actual\n{actual}",
            expected_path.display()
        ))
    }
}

#[test]
fn compile_fail() {
    let cases_dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/compile-fail");
    let mut cases: Vec<PathBuf> = std::fs::read_dir(&cases_dir)
        .expect("the cases folder")
        .map(|e| e.expect("a folder entry").path())
        .filter(|p| p.extension() == Some("rs".as_ref()))
        .collect();
    cases.sort();
    assert!(!cases.is_empty(), "no cases in {}", cases_dir.display());

    let bless = std::env::var_os("KELPLEND_BLESS").map_or(false, |v| v == "1");
    let release = rustc_release();
    let release_path = Path::new(env!("CARGO_MANIFEST_DIR")).join(BLESSED_RELEASE);
    if bless {
        std::fs::write(&release_path, format!("{release}\n")).expect("write the release");
    } else {
        let blessed = std::fs::read_to_string(&release_path).expect("the blessed release");
        let blessed = blessed.trim();
        if blessed != release {
            // Straight to the stream: the test harness keeps printed output
            // of passing tests to itself.
            let _ = writeln!(
                std::io::stderr(),
                "compile_fail skipped: the expected outputs are rustc {blessed}'s, this is rustc {release}"
            );
            return;
        }
    }

    let deps = deps();
    let scratch = Path::new(env!("CARGO_TARGET_TMPDIR")).join("compile-fail");
    let failures: Vec<String> = std::thread::scope(|s| {
        let runs: Vec<_> = cases
            .iter()
            .map(|c| s.spawn(|| run_case(c, deps, &scratch, bless)))
            .collect();
        runs.into_iter()
            .filter_map(|r| match r.join().expect("a case ran") {
                Outcome::Pass => None,
                Outcome::Fail(f) => Some(f),
            })
            .collect()
    });
    assert!(
        failures.is_empty(),
        "{} of {} cases failed (KELPLEND_BLESS=1 accepts the actual output):\n\n{}",
        failures.len(),
        cases.len(),
        failures.join("\n")
    );
}

/// 100,000 nested groups cross the boundary both ways. The compiler's own
/// parser recurses per level, so it gets a large stack; the adapter and the
/// core iterate.
#[test]
fn deep_nesting_compiles() {
    const DEPTH: usize = 100_000;
    let deps = deps();
    let scratch = Path::new(env!("CARGO_TARGET_TMPDIR")).join("deep-nesting");
    std::fs::create_dir_all(&scratch).expect("scratch folder");
    let source = format!(
        "#[derive(Clone, Copy, kelplend::KelpLend)]\n#[rustfmt::skip({}{})]\npub struct Deep;\n",
        "(".repeat(DEPTH),
        ")".repeat(DEPTH)
    );
    std::fs::write(scratch.join("deep.rs"), source).expect("write the source");
    let out = rustc(&scratch, "deep", deps, &scratch)
        .env("RUST_MIN_STACK", "536870912")
        .output()
        .expect("rustc runs");
    assert!(
        out.status.success(),
        "{}",
        String::from_utf8_lossy(&out.stderr)
    );
}

/// The core's nesting limit through rustc, on rustc's own stack. Nesting
/// beyond the limit, about as deep as rustc itself parses and checks with
/// its default stack, gets one compile error at the first token past the
/// limit; nesting within it, as deep as rustc lays out a type, expands and
/// compiles.
#[test]
fn nesting_limit_through_rustc() {
    const MESSAGE: &str = "error: nested too deeply: more than 256 levels\n";
    let deps = deps();
    let scratch = Path::new(env!("CARGO_TARGET_TMPDIR")).join("nesting-limit");
    std::fs::create_dir_all(&scratch).expect("scratch folder");
    let derive = "#[derive(kelplend::KelpLend)]\n";

    // (name, source line, column of the error or none, 1-based)
    let refs_head = "pub struct Refs<'a> { a: ";
    let parens_head = "pub struct Parens { a: [u8; ";
    let options_head = "pub struct Options<'a> { a: ";
    let cases = [
        (
            "refs",
            format!("{refs_head}{}u8 }}", "&'a ".repeat(3000)),
            // The 257th `&`: the field's type is the first level.
            Some(refs_head.len() + 256 * 4 + 1),
        ),
        (
            "parens",
            format!("{parens_head}{}1{}] }}", "(".repeat(1000), ")".repeat(1000)),
            // Each `(` is a level, the array type the first: the 256th `(`.
            Some(parens_head.len() + 255 + 1),
        ),
        (
            "options",
            format!(
                "{options_head}{}&'a u8{} }}",
                "Option<".repeat(120),
                ">".repeat(120)
            ),
            None,
        ),
    ];
    let runs: Vec<_> = std::thread::scope(|s| {
        let runs: Vec<_> = cases
            .iter()
            .map(|(name, line, column)| {
                let scratch = &scratch;
                s.spawn(move || {
                    std::fs::write(
                        scratch.join(format!("{name}.rs")),
                        format!("{derive}{line}\n"),
                    )
                    .expect("write the source");
                    let out = rustc(scratch, name, deps, scratch)
                        .output()
                        .expect("rustc runs");
                    (*name, *column, out)
                })
            })
            .collect();
        runs.into_iter()
            .map(|r| r.join().expect("rustc ran"))
            .collect()
    });
    for (name, column, out) in runs {
        let stderr = String::from_utf8_lossy(&out.stderr);
        match column {
            Some(column) => {
                assert!(!out.status.success(), "{name}: compiled");
                assert_eq!(stderr.matches(MESSAGE).count(), 1, "{name}:\n{stderr}");
                assert!(
                    stderr.contains(&format!("--> {name}.rs:2:{column}\n")),
                    "{name}: error not at column {column}:\n{stderr}"
                );
                // Older compilers leave out the count of one.
                assert!(
                    stderr.contains("aborting due to 1 previous error")
                        || stderr.contains("aborting due to previous error\n"),
                    "{name}:\n{stderr}"
                );
            }
            None => assert!(out.status.success(), "{name}:\n{stderr}"),
        }
    }
}
