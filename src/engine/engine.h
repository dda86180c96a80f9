// The validation engine: the state of a run, grouped by what each part holds, and the steps that
// read and carry out the commands. Every step that may end the run returns the run's exit status
// when it did (a RunEnd); while the run goes on it returns textio::kGoOn.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/observer.h"
#include "engine/rules.h"
#include "textio/condition.h"
#include "textio/field.h"
#include "textio/linefile.h"
#include "textio/outline.h"
#include "textio/runio.h"

namespace engine {

using textio::Field;
using textio::RunEnd;
using textio::TextView;

// How the run is ending, noted by the step that ends it for a watching tool. When the status the
// run ends with differs from the one noted, a write failed after the note (condition 38).
struct Ending {
  EndKind kind = EndKind::kUnhandledFailure;
  int status = -1;
  StopReason reason = StopReason::kNone;                    // an error stop: why
  textio::LineStatus line_status = textio::LineStatus::kOk;  // a failed move by whole lines: its status
  std::string message;            // an error stop: the text after " - " of its error line
  std::string_view unread_text;   // a > argument that did not read: its text as written
  int32_t unread_column = 0;      // the column of that text in the instruction line
  bool delimiter_missing = false;
};

// The reals of the last check line of a comparison of reals, each place with its slot.
struct CheckLineSlots {
  textio::RealSlotMemo value;
  textio::RealSlotMemo target;
  textio::RealSlotMemo tolerance;
};

// Where the run writes, and what it notes about its end.
struct Output {
  textio::Out channels;
  std::string line;  // the line being built; kept from line to line so that a line costs no allocation
  CheckLineSlots check_slots;  // the reals of the last check line, by place, with their slots
  Ending ending;
};

// The text of a > argument that read last and the number it gave: a repeated text reads to the
// same number.
struct ArgumentMemo {
  std::string text;  // without the blanks before it; empty: nothing read yet
  double value = 0.0;
};

// The instruction reader: the instruction file and what is left of its current line.
struct Reader {
  textio::LineFile file;                     // unit 12
  // The lines as read, 1024 columns each with the blanks after them: the current line and the
  // one before it, in turn, so that the command text of a command on the line before stays
  // where it stands while the next line is read. Reading never changes a line's bytes.
  std::array<Field<textio::kLineColumns>, 2> lines;
  int current = 0;                           // which of the two holds the current line
  int64_t line_number = 0;                   // instruction lines read
  // CMDLINE, the unread rest of the current line: a view of its last bytes, the blanks after
  // them implied. Taking columns off the front moves no byte.
  std::string_view rest;
  // The last tolerance that gave a number. Tolerances repeat from check to check; targets
  // seldom do, and remembering them would cost more than it saves.
  ArgumentMemo tolerance_memo;
};

// The current instruction line as read, which LinePart columns count in.
inline std::string_view line_as_read(const Reader& r) { return r.lines[static_cast<std::size_t>(r.current)].bytes; }

// The columns taken off the front of the current line so far (0 before the first line).
inline int32_t columns_taken(const Reader& r) {
  return r.rest.data() == nullptr ? 0 : static_cast<int32_t>(r.rest.data() - line_as_read(r).data());
}

// A part of the instruction line as read: its first column and its length (-1: none).
struct LinePart {
  int32_t column = 0;
  int32_t length = -1;
};

// Where the command text stands in the instruction line it was read from. Only an error line or
// a watching tool needs the text, so it is built from here when asked (append_command_text).
// Once the reader is about to read over that line, the text is kept in Command::text instead.
struct TextSite {
  const std::string* line = nullptr;         // the line's bytes; null: the text is in Command::text
  int32_t from = 0;                          // the index of the command's letter in them
  int32_t columns = 0;                       // the text's columns, from the letter on
  char letter = ' ';                         // the letter, upper-cased
};

// The command the reader delivered last, and the arguments that stay from command to command:
// a count letter without digits keeps the count before it, > keeps target and tolerance.
struct Command {
  char letter = ' ';                         // CMD, upper-cased
  int64_t line = 0;                          // its instruction line
  int32_t column = 0;                        // the column of its letter in that line
  TextSite text_site;                        // CMDTEXT while its line is current
  Field<textio::kLineColumns> text;          // CMDTEXT once its line has passed (or set directly)
  int32_t count = 1;                         // NUM: the count of + - N P
  Field<textio::kLineColumns> argument;      // TSTRING: the delimited text of F, = and R
  int32_t argument_length = 0;               // TLEN: its length; negative when malformed
  double target = 0.0;                       // TVALUE
  double tolerance = 0.0;                    // TOL
  bool integer_mode = false;                 // INTMODE: the target has no period
  LinePart target_part;                      // where target and tolerance stand (watched runs)
  LinePart tolerance_part;
};

// The cursor on the test file.
struct Cursor {
  Field<textio::kLineColumns> line;          // LINE: the current line
  int64_t line_number = 0;                   // LINENO: lines consumed, 0 before the first line
  int32_t column = 0;                        // POS: 0 before the first line, at most 1025
};

// Where the field was marked. Before the first <, no line is marked (line -1), so a check
// reports "Line Change" instead of looking at a field that was never marked.
struct Mark {
  int64_t line = -1;                         // MARKLINE
  int32_t column = 1;                        // MARKPOS
};

// The value the last > compared: a field that holds a null value keeps the one before.
struct LastValue {
  double value = 0.0;                        // VALUE
  bool read = false;                         // a > has read a number
  bool from_field = true;                    // the last > read it from its field
};

// The checks of the current benchmark and the benchmarks of the run.
struct Tally {
  int32_t passes = 0;                        // NPASS
  int32_t fails = 0;                         // NFAIL
  int32_t benchmarks_passed = 0;             // NBPASS
  int32_t benchmarks_failed = 0;             // NBFAIL
};

// One run.
struct Run {
  Output output;
  Reader reader;
  Command command;
  textio::LineFile test_file;                // unit 11
  Cursor cursor;
  Mark mark;
  LastValue last_value;
  Tally tally;
  const Observer* observer = nullptr;
  std::string event_text;                    // a watched run: the command text of an event, when built
};

struct RunOptions;

// The run's start: the argument count, the two opens (or the descriptors lent) and the banner.
[[nodiscard]] RunEnd start(Run& run, std::span<const std::string_view> args, const RunOptions& options);

// Instruction reader: delivers the next command with its arguments.
[[nodiscard]] RunEnd read_command(Reader& reader, Command& command, Output& output);

// CMDTEXT, the command as the error line names it (blanks after it included), appended to `out`.
void append_command_text(std::string& out, const Command& command);

// The same text as a view: of the instruction line where it stands there as written (its letter
// already upper-cased), of Command::text once its line has passed, else of `spare`, where it is
// built. A watched run tells it after every command, mostly without copying a byte.
std::string_view command_text(const Command& command, std::string& spare);

// Keeps the command text in Command::text: the reader calls it before it replaces the line.
void keep_command_text(Command& command);

// Carries out the command the reader delivered; X ends the run with the tally.
[[nodiscard]] RunEnd dispatch(Run& run);

// One command of a watched run (Run::observer set): reads it, carries it out and tells the
// observer of it, or of the end when it ended the run. A watched run is these steps until one
// ends it; a caller that walks a run itself can look at the state between them.
[[nodiscard]] RunEnd watched_step(Run& run);

// How a move by whole lines ended: done, or the error stop that names it ("Next Line", "Prev
// Line") with the status of the read or step back that failed.
struct LineMove {
  StopReason stop = StopReason::kNone;
  textio::LineStatus status = textio::LineStatus::kOk;
  bool done() const { return stop == StopReason::kNone; }
};

// The test-file cursor.
[[nodiscard]] LineMove next_lines(textio::LineFile& file, Cursor& cursor, int32_t count);      // N
[[nodiscard]] LineMove previous_lines(textio::LineFile& file, Cursor& cursor, int32_t count);  // P
void move_right(Cursor& cursor, int32_t count);  // +
void move_left(Cursor& cursor, int32_t count);   // -
void to_blank(Cursor& cursor);                   // W
void past_blanks(Cursor& cursor);                // B
void to_number(Cursor& cursor);                  // #
[[nodiscard]] LineMove find_text(textio::LineFile& file, Cursor& cursor, TextView text, int32_t length);  // F

// The marked field: columns mark.column to cursor.column - 1 of the line, kept within its columns.
TextView marked_field(const Mark& mark, const Cursor& cursor);

// The integer comparison's rounding: to the nearest integer, halves away from zero, in double
// precision.
double round_half_away(double x);

// Value checks: > compares the marked field as a number, = as a text, ? shows it.
[[nodiscard]] RunEnd check_number(Output& output, const Command& command, const Cursor& cursor, const Mark& mark,
                                  LastValue& last, Tally& tally);
[[nodiscard]] RunEnd check_text(Output& output, const Command& command, const Cursor& cursor, const Mark& mark,
                                Tally& tally);
[[nodiscard]] RunEnd show_field(Output& output, const Cursor& cursor, const Mark& mark);

// R: the report of the benchmark named by the argument; its counts start again.
[[nodiscard]] RunEnd report(Output& output, TextView argument, Tally& tally);

// X: the tally line, then the normal end.
[[nodiscard]] RunEnd finish(Output& output, const Tally& tally);

// The error stop: the error line naming the command and the reason (for kNotANumber, the field),
// then stop code 8. Always ends the run; a failed move by whole lines notes its status too.
[[nodiscard]] RunEnd error_stop(Output& output, const Command& command, StopReason reason, TextView field = {});

// The read buffers of both files and the storage of the lines a run holds, kept from run to run
// by a caller that runs many small ones in turn (the fuzz targets), so that no run allocates
// them. The lines are lent empty.
struct RunMemory {
  textio::LineFileMemory test_file;
  textio::LineFileMemory instruction_file;
  std::string output_line;
  std::array<std::string, 2> instruction_lines;
  std::string test_line;
};

// Lends `kept` to a run that has not started; take_back_run_memory returns it when the run is
// over (before its files close). run() does both when RunOptions::kept_memory is set.
void lend_run_memory(Run& run, RunMemory& kept);
void take_back_run_memory(Run& run, RunMemory& kept);

// Descriptors a caller keeps open and lends to a run, read from their start in place of opening
// the names (the banner still shows the names; textio::read_lent_descriptor). -1: the name is
// opened.
struct LentFiles {
  int test_file = -1;
  int instruction_file = -1;
};

// What a caller may ask of a run besides its arguments: a tool that watches each command, and
// opens that never create a missing file (a missing file is condition 29; a directory opens and
// its first read fails). Every open reads only, whichever way.
struct RunOptions {
  const Observer* observer = nullptr;
  bool never_create_missing_files = false;
  RunMemory* kept_memory = nullptr;  // lent to the run's files and taken back at its end
  const LentFiles* lent_files = nullptr;
};

// A whole run: the arguments after the program name, the output channels; the exit status.
int run(std::span<const std::string_view> args, const textio::Out& out, const RunOptions& options = {});

}  // namespace engine
