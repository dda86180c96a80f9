// The tests' random inputs: a small linear congruential generator, so that every run draws the
// same numbers from the same seed and a failure can be run again.
#pragma once

#include <cstdint>

namespace testsupport {

// Moves `state` to the next number of the sequence and returns it; the high bits are the most
// random, so callers take their draws from a shift.
inline uint64_t advance(uint64_t& state) {
  state = state * 6364136223846793005u + 1442695040888963407u;
  return state;
}

}  // namespace testsupport
