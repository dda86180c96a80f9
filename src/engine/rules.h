// The rules of the instruction language that more than the engine needs to know, owned by the
// engine and asked by the companions: the command table, the cursor scans of W, B and # and the
// search of F on one line, the columns of the marked field, and the text of each reason a run
// stops. Pure functions and tables, no state. The engine carries out every command through
// these same definitions; the rules of a line are textio's (textio/line_rules.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/observer.h"
#include "textio/chars.h"
#include "textio/field.h"

namespace engine {

// The columns of a line; the cursor may stand one column past them.
inline constexpr int32_t kLastColumn = textio::kLineColumns;
inline constexpr int32_t kPastEnd = textio::kLineColumns + 1;

// How a command is taken off the instruction line after its letter: nothing more, the digits
// of a count, a delimited text, a target and a tolerance between delimiters, or the whole rest
// of the line (a comment).
enum class ArgumentShape : uint8_t { kNone, kCount, kText, kTarget, kComment };

// One command of the language: its letter (upper case; the lower case letter is the same
// command), how its argument is written, and what it does, in a sentence for diagnostics.
struct CommandRule {
  char letter = ' ';
  ArgumentShape shape = ArgumentShape::kNone;
  std::string_view does;
};

// Every command. Any other character of an instruction line is passed over, one at a time.
inline constexpr std::array<CommandRule, 15> kCommands{{
    {'N', ArgumentShape::kCount, "moves to the next line, or as many lines on as its count says"},
    {'P', ArgumentShape::kCount, "moves back to the line before, or as many lines back as its count says"},
    {'+', ArgumentShape::kCount, "moves the cursor right by its count"},
    {'-', ArgumentShape::kCount, "moves the cursor left by its count"},
    {'W', ArgumentShape::kNone, "moves the cursor to the next blank"},
    {'B', ArgumentShape::kNone, "moves the cursor past blanks"},
    {'#', ArgumentShape::kNone, "moves the cursor to the next digit, sign or period"},
    {'F', ArgumentShape::kText, "finds its text from the cursor on, on later lines too, and moves the cursor after it"},
    {'<', ArgumentShape::kNone, "marks the start of the field at the cursor"},
    {'>', ArgumentShape::kTarget, "checks the field as a number against its target and tolerance"},
    {'=', ArgumentShape::kText, "checks the field as a text against its text"},
    {'?', ArgumentShape::kNone, "shows the field"},
    {'R', ArgumentShape::kText, "reports the benchmark named by its text"},
    {'X', ArgumentShape::kNone, "writes the tally and ends the run"},
    {'!', ArgumentShape::kComment, "begins a comment: the rest of the line is not read"},
}};

// A character as a command letter: letters are upper-cased, every other character stays.
constexpr char command_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The rule of the command a character names (either case); null when it names none.
constexpr const CommandRule* command_rule(char c) {
  const char letter = command_letter(c);
  for (const CommandRule& rule : kCommands) {
    if (rule.letter == letter) return &rule;
  }
  return nullptr;
}

constexpr bool is_command(char c) { return command_rule(c) != nullptr; }
// What the command a character names does, in a sentence for diagnostics; empty for no command.
constexpr std::string_view command_does(char c) {
  const CommandRule* rule = command_rule(c);
  return rule != nullptr ? rule->does : std::string_view{};
}
constexpr bool takes_count(char c) {
  const CommandRule* rule = command_rule(c);
  return rule != nullptr && rule->shape == ArgumentShape::kCount;
}

// Moves right from `column` on a line's stored bytes (the blanks after them implied) while
// `keep_going` holds for the character there; the column where it stops, at most kPastEnd. From
// column 0 (before the first line) it starts at column 1; from kPastEnd it does not move. The
// blanks after the stored bytes are all alike, so one look tells whether it stops at the first of
// them or runs past the end.
template <typename Pred>
constexpr int32_t scan_right(std::string_view stored, int32_t column, Pred keep_going) {
  if (column > kLastColumn) return column;
  const char* at = stored.data() + std::max(column, 1) - 1;
  const char* const end = stored.data() + stored.size();
  while (at < end && keep_going(*at)) ++at;
  if (at >= end && keep_going(textio::kBlank)) return kPastEnd;
  return static_cast<int32_t>(at - stored.data()) + 1;
}

// The cursor after W (to the next blank), B (past blanks) and # (to the next digit, sign or
// period), from `column` on a line's stored bytes.
constexpr int32_t column_after_w(std::string_view stored, int32_t column) {
  return scan_right(stored, column, [](char c) { return !textio::in_class(c, textio::kCursorBlank); });
}
constexpr int32_t column_after_b(std::string_view stored, int32_t column) {
  return scan_right(stored, column, [](char c) { return textio::in_class(c, textio::kCursorBlank); });
}
constexpr int32_t column_after_hash(std::string_view stored, int32_t column) {
  return scan_right(stored, column, [](char c) { return !textio::in_class(c, textio::kNumberStart); });
}

// F on one line: the column where `text` (not empty) begins in the line, searched from column
// `column` on (at least 1); 0 when the line holds it nowhere from there. The blanks after the
// stored bytes count: a text that ends in blanks may end in them. The cursor then stands just
// after the text.
int32_t found_column(textio::TextView line, int32_t column, textio::TextView text);

// The columns of the marked field: from the mark to the column before the cursor, kept within
// the line's columns; empty when last < first.
struct FieldColumns {
  int32_t first = 1;
  int32_t last = 0;
};
constexpr FieldColumns field_columns(int32_t mark_column, int32_t cursor_column) {
  return {std::max(mark_column, 1), std::min(cursor_column - 1, kLastColumn)};
}

// The text after " - " of the error line of an error stop; for kNotANumber the error line names
// the field instead, and this is empty.
constexpr std::string_view stop_text(StopReason reason) {
  switch (reason) {
    case StopReason::kInstructionsEnded: return "End of Instruction Stream";
    case StopReason::kNextLine: return "Next Line";
    case StopReason::kPrevLine: return "Prev Line";
    case StopReason::kLineChange: return "Line Change";
    case StopReason::kNone:
    case StopReason::kNotANumber: break;
  }
  return {};
}

}  // namespace engine
