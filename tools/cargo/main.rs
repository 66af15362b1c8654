// kelplend-expand: hands the process's arguments to the C++ tool's entry and
// exits with its status.
use std::ffi::{CString, OsString};
use std::os::raw::{c_char, c_int};

extern "C" {
    fn kl_expand_main(argc: c_int, argv: *mut *mut c_char) -> c_int;
}

#[cfg(unix)]
fn bytes(arg: OsString) -> Vec<u8> {
    std::os::unix::ffi::OsStringExt::into_vec(arg)
}

#[cfg(not(unix))]
fn bytes(arg: OsString) -> Vec<u8> {
    arg.to_string_lossy().into_owned().into_bytes()
}

// As for a C program, a closed pipe on standard output ends the process
// (Rust's runtime ignores the signal).
#[cfg(unix)]
fn default_sigpipe() {
    extern "C" {
        fn signal(signum: c_int, handler: usize) -> usize;
    }
    const SIGPIPE: c_int = 13;
    const SIG_DFL: usize = 0;
    // SAFETY: restores the default action; no handler runs Rust code.
    unsafe {
        signal(SIGPIPE, SIG_DFL);
    }
}

#[cfg(not(unix))]
fn default_sigpipe() {}

fn main() {
    default_sigpipe();
    let args: Result<Vec<CString>, _> = std::env::args_os()
        .map(|a| CString::new(bytes(a)))
        .collect();
    let args = args.unwrap_or_else(|_| {
        eprintln!("error: an argument holds a NUL character");
        std::process::exit(2)
    });
    let mut argv: Vec<*mut c_char> = args.iter().map(|a| a.as_ptr() as *mut c_char).collect();
    argv.push(std::ptr::null_mut());
    let argc = c_int::try_from(args.len()).unwrap_or_else(|_| {
        eprintln!("error: too many arguments");
        std::process::exit(2)
    });
    // SAFETY: `argv` holds `argc` NUL-terminated strings and a null pointer,
    // alive for the call; the entry reads them and throws nothing.
    let status = unsafe { kl_expand_main(argc, argv.as_mut_ptr()) };
    std::process::exit(status)
}
