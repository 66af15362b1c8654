// A static library built from unity sources, each compiled on its own, up to
// cargo's job count at a time, heaviest first; and the lines that link it.
use std::path::{Path, PathBuf};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;

use crate::plan::{self, Batch, Part, SourceList};
use crate::toolchain::{Failure, Target, Toolchain};

// One object's source: the files it includes, after some lines of its own.
pub struct Unit {
    pub name: String,
    pub part: Part,
    pub text: String,
}

impl Unit {
    // `#include`s of `paths`, found in the include folders.
    pub fn including(name: &str, part: Part, prelude: &str, paths: &[String]) -> Unit {
        let mut text = prelude.to_string();
        for p in paths {
            text += &format!("#include \"{p}\"\n");
        }
        Unit {
            name: name.to_string(),
            part,
            text,
        }
    }

    pub fn of_batch(batch: &Batch) -> Unit {
        Unit::including(&batch.name, batch.part, "", &batch.paths)
    }
}

// The list of sources at `path`, read and checked; a fault ends the build.
pub fn read_sources(path: &Path) -> SourceList {
    let text = std::fs::read_to_string(path)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", path.display())));
    plan::parse(&text).unwrap_or_else(|e| fail(&format!("{}: {e}", path.display())))
}

// A failed step ends the build script with its own report, without a panic
// and backtrace on top of the compiler's messages.
pub fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1)
}

fn report(failure: Failure) -> ! {
    match failure {
        Failure::NotStarted(line) => fail(&line),
        Failure::Failed(out, line) => {
            use std::io::Write;
            let mut err = std::io::stderr();
            let _ = err.write_all(&out.stdout);
            let _ = err.write_all(&out.stderr);
            fail(&line)
        }
    }
}

// Compiles the units in `dir` (emptied first, so that objects of units no
// longer built do not linger) and archives them as the library `name` in
// `out`; any failure ends the build script. The units are in the order they
// start in.
pub fn build(
    tools: &Toolchain,
    includes: &[PathBuf],
    out: &Path,
    dir: &Path,
    units: &[Unit],
    name: &str,
) {
    let _ = std::fs::remove_dir_all(dir);
    std::fs::create_dir_all(dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", dir.display())));
    let objects: Vec<PathBuf> = units
        .iter()
        .map(|u| dir.join(format!("{}.{}", u.name, tools.object_extension())))
        .collect();
    let jobs = std::env::var("NUM_JOBS")
        .ok()
        .and_then(|j| j.parse::<usize>().ok())
        .unwrap_or(1);
    if let Err(failure) = compile_all(tools, includes, dir, units, &objects, jobs) {
        // A compiler that ran and failed: one line if it is no C++20
        // compiler, else its errors.
        if let Failure::Failed(..) = failure {
            if let Err(line) = tools.check_cxx20(dir) {
                fail(&line);
            }
        }
        report(failure);
    }
    let archive = out.join(tools.archive_name(name));
    let _ = std::fs::remove_file(&archive);
    if let Err(failure) = tools.run_archive(&mut tools.archive(&archive, &objects)) {
        report(failure);
    }
}

// Tells cargo to link the library `name` of `out` with the C++ standard
// library, and what to build again on: the `watched` paths and the variables
// the target read.
pub fn link(target: &Target, out: &Path, name: &str, watched: &[PathBuf]) {
    let stdlib = Toolchain::stdlib(target);
    for path in watched {
        println!("cargo:rerun-if-changed={}", path.display());
    }
    for name in target.read_vars() {
        println!("cargo:rerun-if-env-changed={name}");
    }
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static={name}");
    if let Some(lib) = stdlib {
        println!("cargo:rustc-link-lib=dylib={lib}");
    }
}

// Writes each unit's source and compiles the units on up to `jobs` threads;
// the first failure in unit order is returned.
fn compile_all(
    tools: &Toolchain,
    includes: &[PathBuf],
    dir: &Path,
    units: &[Unit],
    objects: &[PathBuf],
    jobs: usize,
) -> Result<(), Failure> {
    let mut inputs = Vec::new();
    for u in units {
        let input = dir.join(format!("{}.cpp", u.name));
        std::fs::write(&input, &u.text)
            .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", input.display())));
        inputs.push(input);
    }
    let next = AtomicUsize::new(0);
    let results: Vec<Mutex<Option<Result<(), Failure>>>> =
        units.iter().map(|_| Mutex::new(None)).collect();
    std::thread::scope(|scope| {
        for _ in 0..jobs.clamp(1, units.len().max(1)) {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                if i >= units.len() {
                    break;
                }
                let mut cmd = tools.compile(includes, units[i].part, &inputs[i], &objects[i]);
                let result = tools.run_compile(&mut cmd);
                *results[i].lock().unwrap_or_else(|e| e.into_inner()) = Some(result);
            });
        }
    });
    for slot in results {
        if let Some(Err(failure)) = slot.into_inner().unwrap_or_else(|e| e.into_inner()) {
            return Err(failure);
        }
    }
    Ok(())
}
