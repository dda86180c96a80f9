// The observer's side of a run: takes the engine's events as they come, counts what happened,
// and hands each diagnostic to `emit` at once. It keeps nothing per command, so its memory stays
// flat however long the run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/observer.h"
#include "explain/also.h"
#include "explain/coverage.h"
#include "explain/finding.h"
#include "explain/line_reader.h"
#include "explain/lint.h"
#include "explain/remarks.h"
#include "explain/summary.h"

namespace explain {

struct WatchSetup {
  bool all = false;                // a note after every command
  std::string test_path;           // the files by the names the run opens (a relative one stays
                                   // relative), to read lines again (read-only)
  std::string instruction_path;
  bool coverage = false;           // gather the numbers no check reads (--unchecked, the writers)
  bool list_unchecked = false;     // --unchecked: a note per benchmark lists them
};

struct Watch {
  WatchSetup setup;
  std::function<void(const Finding&)> emit;
  Tally tally;

  // The instruction line whose commands are gathered for the lexical checks, read beside the run.
  LineReader instructions;
  bool instructions_readable = false;
  int64_t gathered_line = 0;
  std::vector<Covered> covered;
  std::vector<Finding> held;       // findings of the line's commands, told after its warning
  std::vector<Finding> causes;     // findings that explain the rest of the line, told before all
  int32_t open_delimiter_column = 0;  // the first command of the line without its closing delimiter
  std::vector<SwallowedCommand> swallowed;  // texts that may have swallowed the next command

  // The line where the field was marked, as it was then.
  int64_t mark_line = -1;
  std::string mark_text;

  // The last command that ran, for a run that ends without X.
  std::string last_command;
  Place last_place;

  // --also: what the checks gave on the known-good runs.
  std::optional<AlsoRuns> also;

  // The last F that found its text, until a check follows it, and the test file read again to
  // judge the F after it.
  UncheckedSearch search;
  std::optional<LineReader> lines_again;

  // The fields the checks read, when coverage is gathered.
  std::optional<CoverageGatherer> coverage;

  // Checks since the last R, and where the first of them stands.
  int64_t checks_since_report = 0;
  Place first_unreported;
};

// Opens the instruction file beside the run for the lexical checks.
void start_watch(Watch& watch);

void on_command(Watch& watch, const engine::CommandEvent& event);
void on_end(Watch& watch, const engine::EndEvent& event);

// A finding counted and handed on.
void report(Watch& watch, Finding finding);

}  // namespace explain
