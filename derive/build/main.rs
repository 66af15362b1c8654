// Compiles the C++ core into a static library, optimised whatever cargo's
// profile, and links it together with the C++ standard library. The sources,
// their optimisation levels and their compile weights come from
// `core/sources.txt`; the batches cut from them depend on nothing else.
mod plan;
mod toolchain;

use std::path::{Path, PathBuf};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;

use plan::Batch;
use toolchain::{Failure, Target, Toolchain};

// A failed step ends the build script with its own report, without a panic
// and backtrace on top of the compiler's messages.
fn fail(message: &str) -> ! {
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

fn main() {
    let manifest =
        PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("OUT_DIR"));
    let core = manifest.join("core");
    let src = core.join("src");
    let list_path = core.join("sources.txt");

    let text = std::fs::read_to_string(&list_path)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", list_path.display())));
    let list =
        plan::parse(&text).unwrap_or_else(|e| fail(&format!("{}: {e}", list_path.display())));
    let batches = list.batches();

    let target = Target::from_env();
    let tools = Toolchain::from_env(&target);
    // Objects of batches no longer planned must not linger.
    let dir = out.join("core");
    let _ = std::fs::remove_dir_all(&dir);
    std::fs::create_dir_all(&dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", dir.display())));
    let objects: Vec<PathBuf> = batches
        .iter()
        .map(|b| dir.join(format!("{}.{}", b.name, tools.object_extension())))
        .collect();
    let jobs = std::env::var("NUM_JOBS")
        .ok()
        .and_then(|j| j.parse::<usize>().ok())
        .unwrap_or(1);
    if let Err(failure) = compile_all(&tools, &src, &dir, &batches, &objects, jobs) {
        // A compiler that ran and failed: one line if it is no C++20
        // compiler, else its errors.
        if let Failure::Failed(..) = failure {
            if let Err(line) = tools.check_cxx20(&dir) {
                fail(&line);
            }
        }
        report(failure);
    }

    let archive = out.join(tools.archive_name());
    let _ = std::fs::remove_file(&archive);
    if let Err(failure) = tools.run_archive(&mut tools.archive(&archive, &objects)) {
        report(failure);
    }
    let stdlib = Toolchain::stdlib(&target);
    println!("cargo:rerun-if-changed={}", list_path.display());
    println!("cargo:rerun-if-changed={}", src.display());
    for name in target.read_vars() {
        println!("cargo:rerun-if-env-changed={name}");
    }
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=kelplend_core");
    if let Some(lib) = stdlib {
        println!("cargo:rustc-link-lib=dylib={lib}");
    }
}

// Writes each batch's unity source and compiles the batches on up to `jobs`
// threads, heaviest first; the first failure in batch order is returned.
fn compile_all(
    tools: &Toolchain,
    src: &Path,
    dir: &Path,
    batches: &[Batch],
    objects: &[PathBuf],
    jobs: usize,
) -> Result<(), Failure> {
    let mut inputs = Vec::new();
    for b in batches {
        let input = dir.join(format!("{}.cpp", b.name));
        let text: String = b
            .paths
            .iter()
            .map(|p| format!("#include \"{p}\"\n"))
            .collect();
        std::fs::write(&input, text)
            .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", input.display())));
        inputs.push(input);
    }
    let next = AtomicUsize::new(0);
    let results: Vec<Mutex<Option<Result<(), Failure>>>> =
        batches.iter().map(|_| Mutex::new(None)).collect();
    std::thread::scope(|scope| {
        for _ in 0..jobs.clamp(1, batches.len().max(1)) {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                if i >= batches.len() {
                    break;
                }
                let mut cmd = tools.compile(src, batches[i].part, &inputs[i], &objects[i]);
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
