#pragma once
// Marks a function whose body is not written yet; removed with the last one.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void not_built_yet(const char* what) {
  std::fprintf(stderr, "vezovoda: %s is not built yet\n", what);
  std::abort();
}
