// The validation engine: the validator state record VSTATE, the module's variables and its
// procedures. The run driver owns one VSTATE and one Module for the whole run and passes them
// by reference; every procedure that may end the run returns the run's exit status when it did.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/observer.h"
#include "textio/field.h"
#include "textio/linefile.h"
#include "textio/runio.h"

namespace engine {

using textio::Field;
using textio::RunEnd;
using textio::TextView;

// The validator state record, in its declared order.
struct VSTATE {
  bool INTMODE = false;    // the numeric check compares rounded integers
  double TOL = 0.0;        // tolerance of the numeric check
  int32_t TLEN = 0;        // length of the delimited argument in TSTRING; negative when malformed
  int32_t NUM = 1;         // count of + - N P; a count letter without digits at the start counts 1
  int32_t LINENO = 0;      // test-file lines consumed: the number of the line in LINE
  int32_t POS = 0;         // cursor column of LINE, 0 before the first line
  int32_t NBFAIL = 0;      // benchmarks reported FAILED
  int32_t NBPASS = 0;      // benchmarks reported PASSED
  int32_t NFAIL = 0;       // failed checks of the current benchmark
  int32_t NPASS = 0;       // passed checks of the current benchmark
  char CMD = ' ';          // current command letter, upper-cased
  Field<32> NAME;          // name of the current benchmark
  Field<1024> CMDTEXT;     // text of the current command, for the error line
  Field<1024> TSTRING;     // delimited argument of F, = and R
  Field<1024> LINE;        // current line of the test file
  double TVALUE = 0.0;     // numeric target of >
};

// The module's variables, the run driver's own variables, and what the run reads and writes.
struct Module {
  Field<1024> CMDLINE;          // unparsed rest of the current instruction line
  Field<260> TESTFILE;          // path of the test file
  Field<260> INSTRUCTIONFILE;   // path of the instruction file
  Field<1024> TEXT;             // copy of the marked field for >
  char DELIM = ' ';             // getcmd's delimiter of the current argument

  // The run driver's variables. Before the first <, no line is marked: MARKLINE is -1, so a
  // check reports "Line Change" instead of looking at a field that was never marked.
  int32_t MARKPOS = 1;
  int32_t MARKLINE = -1;
  double VALUE = 0.0;
  bool VALUE_READ = false;      // whether a > has read a number yet
  bool value_from_field = true; // whether the last > read its value from the field

  textio::LineFile testfile;
  textio::LineFile instructions;
  textio::Out out;

  // Where the current command stands in the instruction file. The reader counts the lines it
  // reads and the columns it takes off the front of CMDLINE, so a column of CMDLINE is column
  // `columns_taken` + that column of the line as read.
  int64_t instruction_line = 0;
  int32_t columns_taken = 0;
  int32_t command_column = 0;

  // Only while a tool watches the run: the instruction line as read, and where the arguments
  // of the current > stand in it (first column and length; length -1 when never delimited).
  const Observer* observer = nullptr;
  std::string line_as_read;
  int32_t target_column = 0, target_length = -1;
  int32_t tolerance_column = 0, tolerance_length = -1;

  // How the run is ending, told by the step that ends it; a status that differs from the one
  // it expected means a write failed on the way (condition 38).
  EndKind end_kind = EndKind::kUnhandledFailure;
  int end_status = -1;
  TextView end_message;
  int end_condition = 0;
  int32_t unread_column = 0;
  std::string_view unread_text;
  bool delimiter_missing = false;
};

// Instruction reader: delivers the next command in CMD with its argument in VSTATE.
[[nodiscard]] RunEnd getcmd(Module& m, VSTATE& v);

// Test-file cursor.
[[nodiscard]] RunEnd nextline(Module& m, VSTATE& v, int32_t& count);
[[nodiscard]] RunEnd prevline(Module& m, VSTATE& v, int32_t& count);
void move_right(VSTATE& v);        // +
void move_left(VSTATE& v);         // -
void to_blank(VSTATE& v);          // W
void past_blanks(VSTATE& v);       // B
void to_number(VSTATE& v);         // #
[[nodiscard]] RunEnd find_text(Module& m, VSTATE& v);  // F
void mark(Module& m, const VSTATE& v);                 // <

// Value checks.
[[nodiscard]] RunEnd check_number(Module& m, VSTATE& v);  // >
[[nodiscard]] RunEnd check_text(Module& m, VSTATE& v);    // =
[[nodiscard]] RunEnd show_field(Module& m, const VSTATE& v);  // ?

// The marked field: columns MARKPOS to POS-1 of LINE, kept within the line's columns.
TextView marked_field(const Module& m, const VSTATE& v);

// Benchmark report of R.
[[nodiscard]] RunEnd report1(Module& m, VSTATE& v);

// Fatal error stop: the error line, then stop code 8. Always returns the run's end.
[[nodiscard]] RunEnd error(Module& m, const VSTATE& v, TextView message);

// What a caller may ask of a run besides its arguments: a tool that watches each command, and
// opens that never create a file and never ask for write access.
struct RunOptions {
  const Observer* observer = nullptr;
  bool open_read_only = false;
};

// A whole run: the arguments after the program name, the output channels; the exit status.
int run(std::span<const std::string_view> args, const textio::Out& out, const RunOptions& options = {});

}  // namespace engine
