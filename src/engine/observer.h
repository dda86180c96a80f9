// What a watching tool is told while the engine runs: one event after each command, and one
// when the run ends. With no observer the engine builds none of this and runs as before.
//
// Every view in an event points into the engine's state and is valid only during the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "textio/line_status.h"

namespace engine {

// Where a command stands in the instruction file: the line and the column of its letter.
struct CommandSite {
  int64_t line = 0;             // instruction-file line, from 1; 0 before any line was read
  int32_t column = 0;           // column of the command letter in that line, from 1
  char letter = ' ';            // the command letter, upper-cased
  std::string_view text;        // the command as the error line names it (trailing blanks cut)
};

// The cursor on the test file and the marked field.
struct CursorView {
  int64_t line_number = 0;      // the current line's number; 0 before the first line
  int32_t column = 0;           // the cursor column, 0 before the first line, at most 1025
  std::string_view line;        // the current line's stored bytes (at most 1024; blanks after)
  int64_t mark_line = -1;       // line where the field was marked; -1 before the first <
  int32_t mark_column = 1;      // column where the field begins
  std::string_view field;       // the marked field's stored bytes on the current line
};

// The argument of a command as the reader took it.
struct ArgumentView {
  std::string_view text;        // F, = and R: the delimited text (its length below)
  int32_t length = 0;           // length of the delimited text; negative when malformed
  int32_t count = 1;            // +, -, N and P: the count
  std::string_view target_text; // >: the target as written between its delimiters
  std::string_view tolerance_text;  // >: the tolerance as written
  double target = 0.0;          // >: the target's value
  double tolerance = 0.0;       // >: the tolerance's value
  bool integer_mode = false;    // >: the target has no period
};

// What a > or = decided.
struct CheckResult {
  enum class Kind : uint8_t { kNone, kNumber, kText };
  Kind kind = Kind::kNone;
  bool passed = false;
  double value = 0.0;           // >: the value compared (the field's, or the last one read for a
  bool value_from_field = true; //     field that holds a null value: then false)
};

// The counts after an R.
struct ReportResult {
  enum class Outcome : uint8_t { kNone, kPassed, kFailed, kNoTests };
  Outcome outcome = Outcome::kNone;
  std::string_view name;
  int32_t passes = 0;           // checks of the benchmark just reported
  int32_t fails = 0;
};

// One command done: its site, its argument, the cursor before and after it, what it decided.
struct CommandEvent {
  CommandSite site;
  ArgumentView argument;
  int64_t line_before = 0;      // cursor line before the command ran
  int32_t column_before = 0;    // cursor column before the command ran
  CursorView cursor;            // after the command
  CheckResult check;
  ReportResult report;
  int32_t benchmark_passes = 0; // the current benchmark's counts after the command
  int32_t benchmark_fails = 0;
};

// How a run ended.
enum class EndKind : uint8_t {
  kFinished,          // X: the tally was written, status 0
  kErrorStop,         // an error line and stop code 8 (message below)
  kUnhandledFailure,  // a condition ended the run (condition, and the text that did not read)
  kUsage,             // wrong number of arguments
  kOpenFailed,        // a file could not be opened (condition)
};

// Why an error stop stopped the run. Its error line ends in " - " and the text of the reason
// (engine::stop_text in engine/rules.h), or the field for kNotANumber.
enum class StopReason : uint8_t {
  kNone,               // the run did not end at an error stop
  kInstructionsEnded,  // "End of Instruction Stream": the instruction file has no line left
  kNextLine,           // "Next Line": N or F found no line left, or the read failed (line_status)
  kPrevLine,           // "Prev Line": P could not step back (line_status)
  kLineChange,         // "Line Change": > or = with the mark on another line, or no mark
  kNotANumber,         // the field of > does not read as a number: the error line names the field
};

struct EndEvent {
  EndKind kind = EndKind::kFinished;
  int status = 0;               // the exit status of the run
  CommandSite site;             // the command that was running (letter ' ' when none)
  ArgumentView argument;
  int64_t line_before = 0;      // cursor before that command
  int32_t column_before = 0;
  CursorView cursor;            // cursor at the end
  StopReason reason = StopReason::kNone;  // kErrorStop: why
  textio::LineStatus line_status = textio::LineStatus::kOk;  // kNextLine, kPrevLine: the status of
                                //   the read or step back that failed
  std::string_view message;     // kErrorStop: the text after " - " of the error line
  int condition = 0;            // kUnhandledFailure, kOpenFailed: the condition number
  std::string_view unread_text; // kUnhandledFailure in the reader: the text that did not read
                                //   (without its closing delimiter: the rest of the line)
  int32_t unread_column = 0;    //   the column in the instruction line where that text begins
  bool delimiter_missing = false;  // the argument had no closing delimiter
  int64_t lines_searched = 0;   // F that ran off the end: lines it read before the end
  int32_t benchmark_passes = 0;
  int32_t benchmark_fails = 0;
};

// A watching tool fills in what it wants to hear; an empty function is not called.
struct Observer {
  std::function<void(const CommandEvent&)> command_done;
  std::function<void(const EndEvent&)> run_ended;
};

}  // namespace engine
