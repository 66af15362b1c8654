// The tool's entry point, called with the process's arguments: by the C++
// `main` of the CMake build (program.cpp) and by the cargo crate's Rust
// `main`. Returns the exit status; an exception escaping it terminates the
// process, as one escaping a C++ `main` would.
#pragma once

extern "C" int kl_expand_main(int argc, char** argv) noexcept;
