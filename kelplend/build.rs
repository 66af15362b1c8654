// Enables what is newer than the crate's minimum compiler, by the compiler's
// minor version: implementations for newer standard types, and for the tests
// newer forms of items.
use std::env;
use std::process::Command;

/// `(cfg, first minor version that has it)`
const NEWER: &[(&str, u32)] = &[
    // `core::num::Saturating`
    ("kl_saturating", 74),
    // `core::ffi::CStr` and `alloc::ffi::CString`.
    ("kl_alloc_ffi", 64),
    // `core::net`.
    ("kl_core_net", 77),
    // Explicit discriminants in enums with fields.
    ("kl_mixed_discriminants", 66),
];

fn main() {
    println!("cargo:rerun-if-env-changed=RUSTC");
    let minor = rustc_minor();
    // Declaring the names needs 1.80; older compilers do not check them.
    if matches!(minor, Some(m) if m >= 80) {
        for (cfg, _) in NEWER {
            println!("cargo:rustc-check-cfg=cfg({cfg})");
        }
    }
    for (cfg, since) in NEWER {
        if matches!(minor, Some(m) if m >= *since) {
            println!("cargo:rustc-cfg={cfg}");
        }
    }
}

/// The minor version of `rustc 1.MINOR.PATCH ...`; unknown leaves out every
/// newer implementation.
fn rustc_minor() -> Option<u32> {
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let out = Command::new(rustc).arg("--version").output().ok()?;
    let text = String::from_utf8(out.stdout).ok()?;
    let version = text.strip_prefix("rustc ")?;
    version.split('.').nth(1)?.parse().ok()
}
