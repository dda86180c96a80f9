// --also RUN: the same instruction file run over further known-good outputs, before the main run.
// A check whose values differ between the runs by its tolerance or more, or that fails on one of
// them, checks a measurement (a time, a rate, a date) and will fail some later run; a run that
// stops before X shows where the instruction file does not fit it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/observer.h"
#include "explain/finding.h"

namespace explain {

// What one check gave on one known-good run.
struct AlsoSample {
  int64_t line = 0;       // the check's place in the instruction file
  int32_t column = 0;
  int32_t run = 0;        // index into AlsoRuns::names
  double value = 0;       // >: the value compared
  bool passed = false;
  std::string field;      // =: the field, kept only when the check failed
};

struct AlsoRuns {
  std::vector<std::string> names;   // as given on the command line
  std::vector<AlsoSample> samples;  // by place, then run
  std::vector<Finding> stops;       // a run that did not reach X: why, by place
  std::size_t next_sample = 0;      // the main run's checks come by place: where to look next
  std::size_t next_stop = 0;
};

// Runs the instruction file over `name` (as given) and adds what its checks gave.
void run_also(AlsoRuns& also, const std::string& name, const std::string& instruction_file);

// Puts the samples and stops in order of their places, once all runs are in.
void order_also(AlsoRuns& also);

// What the check at a place gave on each known-good run, in the order of the runs (once ordered).
std::span<const AlsoSample> samples_at(const AlsoRuns& also, const Place& place);

// For a check of the main run: a warning when its value varies beyond its tolerance between the
// main run and the known-good ones, or when it fails on one of them.
std::optional<Finding> measurement_warning(AlsoRuns& also, const engine::CommandEvent& event);

// The stops of the known-good runs at places up to `place` (all of them for line 0), as warnings.
std::vector<Finding> stops_up_to(AlsoRuns& also, Place place);

}  // namespace explain
