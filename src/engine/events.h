// The events a watching tool is told: built from the run's state only when a tool watches.
#pragma once

#include "engine/engine.h"

namespace engine {

// The cursor and the counts as they stand before a command runs.
struct Before {
  int64_t line = 0;
  int32_t column = 0;
  int32_t passes = 0;
  int32_t fails = 0;
  int32_t benchmarks_passed = 0;
  int32_t benchmarks_failed = 0;
};

Before before_command(const VSTATE& v);

// Tells the observer of the command just done.
void tell_command(const Module& m, const VSTATE& v, const Before& before);

// Tells the observer how the run ended with `status` (when it watches); `before` is the state
// before the command that was running.
void tell_end(const Module& m, const VSTATE& v, const Before& before, int status);

}  // namespace engine
