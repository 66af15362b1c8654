// The C++ program's `main`, for the CMake build.
#include "entry.hpp"

int main(int argc, char** argv) { return kl_expand_main(argc, argv); }
