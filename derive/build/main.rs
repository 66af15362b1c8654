// Compiles the C++ core into a static library, optimised whatever cargo's
// profile, and links it together with the C++ standard library. The sources,
// their optimisation levels and their compile weights come from
// `core/sources.txt`; the batches cut from them depend on nothing else.
mod library;
mod plan;
mod toolchain;

use std::path::PathBuf;

use library::Unit;
use toolchain::{Target, Toolchain};

fn main() {
    let manifest =
        PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("OUT_DIR"));
    let core = manifest.join("core");
    let src = core.join("src");
    let list_path = core.join("sources.txt");

    let list = library::read_sources(&list_path);
    let units: Vec<Unit> = list.batches().iter().map(Unit::of_batch).collect();

    let target = Target::from_env();
    let tools = Toolchain::from_env(&target);
    let name = "kelplend_core";
    let includes = std::slice::from_ref(&src);
    library::build(&tools, includes, &out, &out.join("core"), &units, name);
    library::link(&target, &out, name, &[list_path, src]);
}
