// The C++ compiler and archiver the core is built with: found as the common
// C-building crates find them, from the environment, else the platform's.
use std::cell::RefCell;
use std::ffi::OsString;
use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

use crate::plan::Part;

// What a build script sees of its target and environment, and the variables
// it read, which cargo is told of once the build has succeeded (a failed
// build script runs again anyway, and its report stays short).
pub struct Target {
    pub triple: String,
    // Built for the machine that builds it, as a proc-macro always is.
    pub host: bool,
    pub msvc: bool,
    pub apple: bool,
    pub unix: bool,
    pub crt_static: bool,
    read: RefCell<Vec<String>>,
}

impl Target {
    pub fn from_env() -> Target {
        let var = |name: &str| std::env::var(name).unwrap_or_default();
        Target {
            triple: var("TARGET"),
            host: var("TARGET") == var("HOST"),
            msvc: var("CARGO_CFG_TARGET_ENV") == "msvc",
            apple: var("CARGO_CFG_TARGET_VENDOR") == "apple",
            unix: var("CARGO_CFG_TARGET_FAMILY")
                .split(',')
                .any(|f| f == "unix"),
            crt_static: var("CARGO_CFG_TARGET_FEATURE")
                .split(',')
                .any(|f| f == "crt-static"),
            read: RefCell::new(Vec::new()),
        }
    }

    // One variable, without the target's forms.
    pub fn plain_var(&self, name: &str) -> Option<String> {
        self.read.borrow_mut().push(name.to_string());
        std::env::var(name).ok()
    }

    pub fn read_vars(&self) -> Vec<String> {
        self.read.borrow().clone()
    }

    // `NAME_<triple>`, `NAME_<triple with underscores>`, `HOST_NAME` (for
    // another target `TARGET_NAME`), `NAME`: the first one set.
    pub fn var(&self, name: &str) -> Option<String> {
        let kind = if self.host { "HOST" } else { "TARGET" };
        let names = [
            format!("{name}_{}", self.triple),
            format!("{name}_{}", self.triple.replace('-', "_")),
            format!("{kind}_{name}"),
            name.to_string(),
        ];
        self.read.borrow_mut().extend(names.iter().cloned());
        names.iter().find_map(|n| std::env::var(n).ok())
    }
}

pub struct Toolchain {
    // The package being built, named in the reports.
    package: String,
    // The launcher (a compiler cache) if any, the compiler, its own arguments.
    compiler: Vec<String>,
    flags: Vec<String>,
    archiver: String,
    msvc: bool,
    unix: bool,
    crt_static: bool,
}

// A step that failed, worded for the user.
pub enum Failure {
    // The program could not be started: the line to print.
    NotStarted(String),
    // It ran and failed: what it printed, and the line to end with.
    Failed(Output, String),
}

const INSTALL: &str = "install g++ 12 or later or clang 14 or later \
     (Debian, Ubuntu: apt-get install g++), or name the compiler in CXX";

impl Toolchain {
    pub fn from_env(target: &Target) -> Toolchain {
        let default_cxx = if target.msvc { "cl" } else { "c++" };
        let cxx = target.var("CXX").unwrap_or_else(|| default_cxx.to_string());
        // `CXX="sccache c++"`: a launcher and the compiler. A path with
        // spaces naming a file is one compiler.
        let mut compiler: Vec<String> = if Path::new(&cxx).is_file() {
            vec![cxx]
        } else {
            cxx.split_whitespace().map(str::to_string).collect()
        };
        if compiler.is_empty() {
            compiler.push(default_cxx.to_string());
        }
        if let Some(wrapper) = target.plain_var("RUSTC_WRAPPER") {
            if compiler.len() == 1 && is_sccache(&wrapper) {
                compiler.insert(0, wrapper);
            }
        }
        let flags = target
            .var("CXXFLAGS")
            .map(|f| f.split_whitespace().map(str::to_string).collect())
            .unwrap_or_default();
        let default_ar = if target.msvc { "lib.exe" } else { "ar" };
        let archiver = target.var("AR").unwrap_or_else(|| default_ar.to_string());
        Toolchain {
            package: std::env::var("CARGO_PKG_NAME").unwrap_or_default(),
            compiler,
            flags,
            archiver,
            msvc: target.msvc,
            unix: target.unix,
            crt_static: target.crt_static,
        }
    }

    pub fn object_extension(&self) -> &'static str {
        if self.msvc {
            "obj"
        } else {
            "o"
        }
    }

    // The file of the static library linked as `name`.
    pub fn archive_name(&self, name: &str) -> String {
        if self.msvc {
            format!("{name}.lib")
        } else {
            format!("lib{name}.a")
        }
    }

    // Optimised whatever cargo's profile: the part's level, then the user's
    // CXXFLAGS, which may override it. No warning is an error.
    pub fn compile(
        &self,
        includes: &[PathBuf],
        part: Part,
        input: &Path,
        output: &Path,
    ) -> Command {
        let mut cmd = Command::new(&self.compiler[0]);
        cmd.args(&self.compiler[1..]);
        if self.msvc {
            let level = match part {
                Part::Hot => "/O2",
                Part::Cold | Part::Rest => "/O1",
            };
            let runtime = if self.crt_static { "/MT" } else { "/MD" };
            cmd.args(["/nologo", "/std:c++20", "/EHsc", "/DNDEBUG", level, runtime]);
            cmd.args(includes.iter().map(|i| flag_path("/I", i)));
            cmd.args(&self.flags);
            cmd.arg("/c").arg(input).arg(flag_path("/Fo", output));
        } else {
            let level = match part {
                Part::Hot => "-O2",
                Part::Cold => "-Og",
                Part::Rest => "-O1",
            };
            cmd.args(["-std=c++20", "-DNDEBUG", level]);
            if self.unix {
                cmd.arg("-fPIC");
            }
            cmd.args(includes.iter().map(|i| flag_path("-I", i)));
            cmd.args(&self.flags);
            cmd.arg("-c").arg(input).arg("-o").arg(output);
        }
        cmd
    }

    pub fn archive(&self, archive: &Path, objects: &[PathBuf]) -> Command {
        let mut cmd = Command::new(&self.archiver);
        if self.msvc {
            cmd.arg("/NOLOGO").arg(flag_path("/OUT:", archive));
        } else {
            cmd.arg("crs").arg(archive);
        }
        cmd.args(objects);
        cmd
    }

    pub fn compiler_name(&self) -> String {
        self.compiler.join(" ")
    }

    // Runs a compile; a compiler that cannot be started gets one line.
    pub fn run_compile(&self, cmd: &mut Command) -> Result<(), Failure> {
        run(cmd).map_err(|e| match e {
            RunError::NotStarted(e) if e.kind() == ErrorKind::NotFound => {
                Failure::NotStarted(format!(
                    "{} needs a C++20 compiler to build its engine, and `{}` \
                     was not found: {INSTALL}",
                    self.package,
                    self.compiler_name()
                ))
            }
            RunError::NotStarted(e) => Failure::NotStarted(format!(
                "cannot run the C++ compiler `{}`: {e}",
                self.compiler_name()
            )),
            RunError::Failed(out) => {
                let line = format!(
                    "compiling the engine with `{}` failed",
                    self.compiler_name()
                );
                Failure::Failed(out, line)
            }
        })
    }

    pub fn run_archive(&self, cmd: &mut Command) -> Result<(), Failure> {
        run(cmd).map_err(|e| match e {
            RunError::NotStarted(e) => Failure::NotStarted(format!(
                "cannot run the archiver `{}`: {e} (set AR to name one)",
                self.archiver
            )),
            RunError::Failed(out) => Failure::Failed(out, format!("`{}` failed", self.archiver)),
        })
    }

    // After a failed compile: whether the compiler is a C++20 one at all,
    // and if not, the one line to print instead of its errors.
    pub fn check_cxx20(&self, out_dir: &Path) -> Result<(), String> {
        let probe = out_dir.join("cxx20_probe.cpp");
        let object = out_dir.join(format!("cxx20_probe.{}", self.object_extension()));
        std::fs::write(&probe, CXX20_PROBE).map_err(|e| e.to_string())?;
        match run(&mut self.compile(&[out_dir.to_path_buf()], Part::Rest, &probe, &object)) {
            Ok(()) => Ok(()),
            Err(_) => {
                let mut named = format!("`{}`", self.compiler_name());
                if !self.flags.is_empty() {
                    named += &format!(" with CXXFLAGS `{}`", self.flags.join(" "));
                }
                Err(format!(
                    "{} needs a C++20 compiler to build its engine, and {named} \
                     is not one: {INSTALL}",
                    self.package
                ))
            }
        }
    }

    // The C++ standard library the core calls into: the platform's, or the
    // one CXXSTDLIB names (empty: none).
    pub fn stdlib(target: &Target) -> Option<String> {
        if let Some(named) = target.var("CXXSTDLIB") {
            return Some(named).filter(|n| !n.is_empty());
        }
        if target.msvc {
            None
        } else if target.apple
            || target.triple.contains("freebsd")
            || target.triple.contains("openbsd")
        {
            Some("c++".to_string())
        } else {
            Some("stdc++".to_string())
        }
    }
}

// The compilers the core is known to build with; anything older stops here
// rather than deep in the core's templates.
const CXX20_PROBE: &str = "\
#if defined(_MSC_VER) && !defined(__clang__)
#  if _MSVC_LANG < 202002L
#    error not C++20
#  endif
#elif __cplusplus < 202002L
#  error not C++20
#elif defined(__clang__) && !defined(__apple_build_version__) && __clang_major__ < 14
#  error clang older than 14
#elif !defined(__clang__) && defined(__GNUC__) && __GNUC__ < 12
#  error g++ older than 12
#endif
int kl_cxx20_probe;
";

fn is_sccache(wrapper: &str) -> bool {
    Path::new(wrapper)
        .file_stem()
        .map_or(false, |s| s == "sccache")
}

fn flag_path(flag: &str, path: &Path) -> OsString {
    let mut s = OsString::from(flag);
    s.push(path);
    s
}

enum RunError {
    NotStarted(std::io::Error),
    Failed(Output),
}

fn run(cmd: &mut Command) -> Result<(), RunError> {
    match cmd.output() {
        Ok(out) if out.status.success() => Ok(()),
        Ok(out) => Err(RunError::Failed(out)),
        Err(e) => Err(RunError::NotStarted(e)),
    }
}
