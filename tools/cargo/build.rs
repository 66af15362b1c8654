// Compiles the tool with the C++ core, as the derive's build script compiles
// the core (whose code this reuses): the core's batches, each source of the
// tools' library, and each of the tool's sources, optimised whatever cargo's
// profile, in one static library with the tool's entry.
#[path = "../../derive/build/library.rs"]
mod library;
#[path = "../../derive/build/plan.rs"]
mod plan;
#[path = "../../derive/build/toolchain.rs"]
mod toolchain;

use std::path::{Path, PathBuf};

use library::{fail, Unit};
use plan::Part;
use toolchain::{Target, Toolchain};

// The tool's sources but the CMake build's `main`.
fn tool_sources(dir: &Path) -> Vec<String> {
    let entries = std::fs::read_dir(dir)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())));
    let mut names: Vec<String> = entries
        .filter_map(|e| e.ok())
        .filter_map(|e| e.file_name().into_string().ok())
        .filter(|n| n.ends_with(".cpp") && n != "program.cpp")
        .collect();
    names.sort();
    names
}

fn main() {
    let manifest =
        PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("OUT_DIR"));
    let core = manifest.join("../derive/core");
    let core_src = core.join("src");
    let list_path = core.join("sources.txt");
    let src = manifest.join("src");

    let list = library::read_sources(&list_path);
    let mut units: Vec<Unit> = list.batches().iter().map(Unit::of_batch).collect();
    // Unit names are file names in the objects' folder: prefixed, so that
    // no unit source shadows a source it includes.
    for (i, path) in list.tool_sources().iter().enumerate() {
        let one = std::slice::from_ref(path);
        units.push(Unit::including(&format!("tools-{i}"), Part::Rest, "", one));
    }
    let version = format!(
        "#define KL_EXPAND_VERSION \"{}\"\n",
        std::env::var("CARGO_PKG_VERSION").expect("CARGO_PKG_VERSION")
    );
    for name in tool_sources(&src) {
        let prelude = if name == "main.cpp" {
            version.as_str()
        } else {
            ""
        };
        let unit = format!("expand-{}", name.trim_end_matches(".cpp"));
        units.push(Unit::including(&unit, Part::Rest, prelude, &[name]));
    }

    let target = Target::from_env();
    let tools = Toolchain::from_env(&target);
    let name = "kelplend_expand";
    let includes = [core_src.clone(), src.clone()];
    library::build(&tools, &includes, &out, &out.join("expand"), &units, name);
    library::link(&target, &out, name, &[list_path, core_src, src]);
}
