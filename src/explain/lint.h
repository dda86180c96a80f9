// Lint: checks that pass but can hardly fail, or that check something other than what was meant.
// Each is a warning at the command's place, with the fix in a note.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/observer.h"
#include "explain/finding.h"
#include "explain/line_reader.h"

namespace explain {

// A > that passed with a tolerance at or above the size of its target (every value near zero,
// and values of the wrong sign, pass), or, on a field printed with many digits, so wide that only
// its first digit or two are checked. A target of 0 is a threshold and is never judged.
std::optional<Finding> loose_tolerance_warning(const engine::CommandEvent& event);

// A real-mode check that passed with a tight tolerance on a field whose label, on its line, names
// a measurement ("Time in seconds", "Mop/s total", "Latency"): a time or a rate changes from run
// to run, so the next run fails the check. With --also, the runs' own values tell instead.
std::optional<Finding> measurement_label_warning(const engine::CommandEvent& event);

// A > whose field is a word the validator reads as a truth value (T... is -1, F... is 0), or
// holds no value, so that the previous value was compared again. Told before a failed check of
// the same command: it is the cause.
std::optional<Finding> word_as_number_warning(const engine::CommandEvent& event);

// An = that passed on a field with nothing in it: it says only that nothing stands there.
std::optional<Finding> blank_field_warning(const engine::CommandEvent& event);

// A text, target or tolerance that ends with a blank and a command letter just before its closing
// delimiter ("1.0E-10 R" in >/8.59/1.0E-10 R/cg/): a delimiter was left out, and the delimiter
// that was meant to open that command's text closed this one instead. Judged with the instruction
// line at the end of the line: only when something other than a blank follows the delimiter.
struct SwallowedCommand {
  Place place;                // of the command whose text swallowed the letter
  std::string command;        // as the error line names it
  std::string_view part;      // "text", "target" or "tolerance"
  char letter = ' ';          // the command letter swallowed
  int32_t letter_column = 0;  // its column in the instruction line
};

std::optional<SwallowedCommand> swallowed_command(const engine::CommandEvent& event);

// The warning for a swallowed command, when the instruction line confirms it (something follows
// the delimiter at once); nothing otherwise.
std::optional<Finding> swallowed_command_warning(const SwallowedCommand& swallowed, std::string_view line);

// The last F that found its text and that no check has followed yet.
struct UncheckedSearch {
  bool pending = false;
  Place place;
  std::string command;     // as the error line names it: F/SUCCESSFUL/
  int64_t from_line = 0;   // where its search began (line 0: before the first line)
  int32_t from_column = 0;
  std::string line;        // the test-file line where it found its text
  int64_t line_number = 0;
  int32_t first = 0;       // the columns of the text found
  int32_t last = 0;
};

// An F ran: it is pending when it found a text.
void note_search(UncheckedSearch& search, const engine::CommandEvent& event);

// The report (or X) came with an F still pending: the F was used as if it were a check.
// `ended_by` names what came ("R/cg/", "X", or the next F with why it counts).
std::optional<Finding> search_checks_nothing(const UncheckedSearch& search, std::string_view ended_by);

// An F that ran straight after a pending one, from where that one left the cursor: whether it
// would have found its text at the same place without the pending F (which then only asserted
// that its own text stands there). Reads the lines the pending F searched again, with `reader`
// (opened on `test_path` when it must go back); a search over more lines than is reasonable to
// read twice, or a test file that cannot be read again, counts as needed.
bool next_search_lands_alike(const UncheckedSearch& search, const engine::CommandEvent& next,
                             std::optional<LineReader>& reader, const std::string& test_path);

// Whether the text the pending F found reads as a result someone meant to check: a verdict word
// ("SUCCESSFUL", "passed", "verified") ends it, or it stands in the value part of its line, after
// an = or a colon. A heading found before the next F ("BT Benchmark Completed") is an anchor that
// says which part of the output follows, even where the next F would land the same without it.
bool search_reads_as_result(const UncheckedSearch& search);

}  // namespace explain
