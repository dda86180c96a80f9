// The test-file cursor: moving through the test file by whole lines, and the cursor commands
// that move within the current line.
#include <algorithm>
#include <cstdint>

#include "engine/engine.h"
#include "textio/inlining.h"

namespace engine {
namespace {

// Counts lines passed as if each had been read: the line number grows and the cursor is at column 1.
void count_lines(Cursor& cursor, int64_t lines) {
  if (lines == 0) return;
  cursor.line_number += lines;
  cursor.column = 1;
}

}  // namespace

// All lines but the last are passed without being stored: only the last one is seen. When a
// read fails the run ends, so the line then need not hold the last line passed.
LineMove next_lines(textio::LineFile& file, Cursor& cursor, int32_t count) {
  if (count <= 0) return {};
  textio::LineStatus status = textio::LineStatus::kOk;
  if (count > 1) {
    int64_t passed = 0;
    status = textio::skip_lines(file, count - 1, passed);
    count_lines(cursor, passed);
  }
  if (status == textio::LineStatus::kOk) status = textio::read_line(file, cursor.line);
  if (status != textio::LineStatus::kOk) return {StopReason::kNextLine, status};
  count_lines(cursor, 1);
  return {};
}

// Steps back over count + 1 lines and reads the line after them again.
KXVALID_RARE LineMove previous_lines(textio::LineFile& file, Cursor& cursor, int32_t count) {
  for (int64_t i = 0; i < static_cast<int64_t>(count) + 1; ++i) {
    const textio::LineStatus status = textio::step_back(file);
    if (status != textio::LineStatus::kOk) return {StopReason::kPrevLine, status};
    --cursor.line_number;
    cursor.column = 1;
  }
  return next_lines(file, cursor, 1);
}

// A negative count (left by P before the first line) moves the other way; the cursor then stays
// within columns 1 to 1025.
void move_right(Cursor& cursor, int32_t count) {
  int64_t column = std::min<int64_t>(static_cast<int64_t>(cursor.column) + count, kLastColumn);
  if (count < 0) column = std::max<int64_t>(column, 1);
  cursor.column = static_cast<int32_t>(column);
}

void move_left(Cursor& cursor, int32_t count) {
  int64_t column = std::max<int64_t>(static_cast<int64_t>(cursor.column) - count, 1);
  if (count < 0) column = std::min<int64_t>(column, kPastEnd);
  cursor.column = static_cast<int32_t>(column);
}

void to_blank(Cursor& cursor) { cursor.column = column_after_w(cursor.line.bytes, cursor.column); }
void past_blanks(Cursor& cursor) { cursor.column = column_after_b(cursor.line.bytes, cursor.column); }
void to_number(Cursor& cursor) { cursor.column = column_after_hash(cursor.line.bytes, cursor.column); }

KXVALID_RARE LineMove find_text(textio::LineFile& file, Cursor& cursor, TextView argument, int32_t length) {
  // Before the first line there is no current line to search: F starts with line 1.
  if (cursor.line_number == 0) {
    if (const LineMove first = next_lines(file, cursor, 1); !first.done()) return first;
  }
  if (length <= 0) {
    // The empty text is found at the cursor; a malformed argument (negative length) moves the
    // cursor back by as many columns, never below column 1.
    cursor.column = std::max(cursor.column + length, 1);
    return {};
  }
  const TextView text = textio::part(argument, 1, length);
  for (;;) {
    if (const int32_t found = found_column(cursor.line.view(), cursor.column, text); found > 0) {
      cursor.column = found + length;
      return {};
    }
    // The lines after it are searched in the read buffer; the line found becomes the current line.
    int64_t passed = 0;
    const textio::LineStatus status = textio::read_until_found(file, text, cursor.line, passed);
    count_lines(cursor, passed);
    if (status != textio::LineStatus::kOk) return {StopReason::kNextLine, status};
  }
}

TextView marked_field(const Mark& mark, const Cursor& cursor) {
  const FieldColumns field = field_columns(mark.column, cursor.column);
  return textio::part(cursor.line.view(), field.first, field.last);
}

}  // namespace engine
