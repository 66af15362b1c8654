// Builds the C++ core with its own CMake project, optimised whatever cargo's
// profile, and links it statically together with the C++ standard library.
use std::env;
use std::ffi::OsString;
use std::path::PathBuf;
use std::process::Command;

// A failed step ends the build script with its own report, without a panic
// and backtrace on top of the compiler's messages.
fn run(cmd: &mut Command) {
    match cmd.status() {
        Ok(status) if status.success() => {}
        Ok(status) => fail(&format!("{cmd:?} failed with {status}")),
        Err(e) => fail(&format!(
            "cannot run {:?}: {e} (is CMake installed?)",
            cmd.get_program()
        )),
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1)
}

fn main() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let core = manifest.join("core");
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let build = out.join("core-build");
    let cmake = env::var_os("CMAKE").unwrap_or_else(|| OsString::from("cmake"));
    let jobs = env::var("NUM_JOBS").unwrap_or_else(|_| "1".to_string());

    println!(
        "cargo:rerun-if-changed={}",
        core.join("CMakeLists.txt").display()
    );
    println!("cargo:rerun-if-changed={}", core.join("src").display());
    println!(
        "cargo:rerun-if-changed={}",
        core.join("cmake").join("unity_groups.cmake").display()
    );
    println!("cargo:rerun-if-env-changed=CMAKE");
    println!("cargo:rerun-if-env-changed=CMAKE_GENERATOR");
    println!("cargo:rerun-if-env-changed=CXX");

    // Ninja where it is installed: it starts and finishes the batches sooner
    // than Make. A generator named in CMAKE_GENERATOR is CMake's own choice.
    let ninja = env::var_os("CMAKE_GENERATOR").is_none() && has_ninja();

    // A build tree configured for another checkout (a moved or copied target
    // folder) or with another generator cannot be reused.
    let cache = std::fs::read_to_string(build.join("CMakeCache.txt")).unwrap_or_default();
    let home = format!("CMAKE_HOME_DIRECTORY:INTERNAL={}", core.display());
    let cached = cache
        .lines()
        .find_map(|l| l.strip_prefix("CMAKE_GENERATOR:INTERNAL="));
    let generator = if ninja {
        Some("Ninja".to_string())
    } else {
        env::var("CMAKE_GENERATOR").ok()
    };
    let other_generator = match (generator.as_deref(), cached) {
        (Some(wanted), Some(cached)) => wanted != cached,
        (None, Some(cached)) => cached == "Ninja",
        _ => false,
    };
    if !cache.is_empty() && (!cache.lines().any(|l| l == home) || other_generator) {
        let _ = std::fs::remove_dir_all(&build);
    }

    let mut configure = Command::new(&cmake);
    configure
        .arg("-S")
        .arg(&core)
        .arg("-B")
        .arg(&build)
        .arg("-DCMAKE_BUILD_TYPE=Release")
        .arg("-DKL_BUILD_TESTS=OFF")
        .arg("-DKL_WERROR=OFF")
        .arg(format!("-DKL_UNITY_JOBS={jobs}"));
    if ninja {
        configure.arg("-G").arg("Ninja");
    }
    run(&mut configure);
    run(Command::new(&cmake)
        .arg("--build")
        .arg(&build)
        .arg("--target")
        .arg("kelplend_core")
        .arg("--config")
        .arg("Release")
        .arg("-j")
        .arg(&jobs));

    // Single-configuration generators put the archive at the top of the
    // build tree, multi-configuration ones in a folder per configuration.
    let lib_dir = [build.clone(), build.join("Release")]
        .into_iter()
        .find(|d| d.join("libkelplend_core.a").is_file())
        .unwrap_or_else(|| {
            fail(&format!(
                "libkelplend_core.a not found in {}",
                build.display()
            ))
        });
    println!("cargo:rustc-link-search=native={}", lib_dir.display());
    println!("cargo:rustc-link-lib=static=kelplend_core");
    println!("cargo:rustc-link-lib=dylib={}", cxx_stdlib());
}

fn has_ninja() -> bool {
    matches!(
        Command::new("ninja").arg("--version").output(),
        Ok(out) if out.status.success()
    )
}

// The C++ standard library the core was compiled against: the platform's.
fn cxx_stdlib() -> &'static str {
    match env::var("CARGO_CFG_TARGET_VENDOR").as_deref() {
        Ok("apple") => "c++",
        _ => "stdc++",
    }
}
