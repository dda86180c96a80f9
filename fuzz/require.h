// An invariant that a fuzz target checks: when it does not hold, name it and abort, so that
// libFuzzer keeps the input as a crash. Unlike assert() it holds in every build type.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

}  // namespace fuzzing
