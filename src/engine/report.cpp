// The benchmark report of R: one report line between two blank lines; the benchmark's counts
// then start again.
#include <algorithm>

#include "engine/engine.h"
#include "textio/inlining.h"
#include "textio/outline.h"

namespace engine {

KXVALID_RARE RunEnd report(Output& output, TextView argument, Tally& tally) {
  using textio::int_slot;
  using textio::kCountColumns;
  // The name is the argument's first 32 columns.
  const std::size_t name_length = std::min(argument.bytes.size(), static_cast<std::size_t>(textio::kNameColumns));
  const std::string_view name = textio::trim(TextView(argument.bytes.substr(0, name_length)));
  if (RunEnd e = textio::write_free(output.channels)) return e;
  std::string& line = output.line;
  line = name;
  if (tally.fails >= 1) {
    line += " FAILED ";
    line += int_slot(tally.fails, kCountColumns);
    line += " fails and ";
    line += int_slot(tally.passes, kCountColumns);
    line += " passes";
    ++tally.benchmarks_failed;
  } else if (tally.fails + tally.passes != 0) {
    line += " PASSED ";
    line += int_slot(tally.passes, kCountColumns);
    line += " tests - no failures";
    ++tally.benchmarks_passed;
  } else {
    line += " ????? - no tests";
  }
  if (RunEnd e = textio::finish_line(output.channels, line)) return e;
  tally.passes = 0;
  tally.fails = 0;
  return textio::write_free(output.channels);
}

}  // namespace engine
