// The events a watching tool is told: built from the run's state only when a tool watches.
#pragma once

#include "engine/engine.h"

namespace engine {

// The cursor and the counts as they stand before a command runs.
struct Before {
  int64_t line = 0;
  int32_t column = 0;
  Tally tally;
};

Before before_command(const Run& run);

// Tells the observer of the command just done.
void tell_command(Run& run, const Before& before);

// Tells the observer (when one watches) that the run ended with `status`; `before` is the state
// before the command that was running.
void tell_end(Run& run, const Before& before, int status);

}  // namespace engine
