// The test-file cursor: moving through the test file by whole lines, and the cursor commands
// that move within the current line.
#include <algorithm>
#include <string_view>

#include "engine/engine.h"

namespace engine {
namespace {

bool is_blank_char(char c) { return c == ' ' || c == '\b'; }
bool is_number_char(char c) { return textio::is_digit(c) || c == '-' || c == '+' || c == '.'; }

// Moves the cursor right while `keep_going` holds for the character under it, at most to 1025.
// Before the first line the cursor starts from column 1 of the (blank) line.
// The stored bytes are looked at directly; the blanks after them are all alike, so one look
// tells whether the cursor stops at the first of them or runs past the end.
template <typename Pred>
void scan_right(Cursor& cursor, Pred keep_going) {
  if (cursor.column > kLastColumn) return;
  const std::string_view stored = cursor.line.bytes;
  auto column = static_cast<std::size_t>(std::max(cursor.column, 1));
  while (column <= stored.size() && keep_going(stored[column - 1])) ++column;
  if (column > stored.size() && keep_going(textio::kBlank)) column = kPastEnd;
  cursor.column = static_cast<int32_t>(column);
}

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
  if (count <= 0) return LineMove::kDone;
  int64_t passed = 0;
  textio::LineStatus status = textio::skip_lines(file, count - 1, passed);
  count_lines(cursor, passed);
  if (status == textio::LineStatus::kOk) status = textio::read_line(file, cursor.line);
  if (status != textio::LineStatus::kOk) return LineMove::kNextLineFailed;
  count_lines(cursor, 1);
  return LineMove::kDone;
}

// Steps back over count + 1 lines and reads the line after them again.
LineMove previous_lines(textio::LineFile& file, Cursor& cursor, int32_t count) {
  for (int64_t i = 0; i < static_cast<int64_t>(count) + 1; ++i) {
    if (textio::step_back(file) != textio::LineStatus::kOk) return LineMove::kPrevLineFailed;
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

void to_blank(Cursor& cursor) { scan_right(cursor, [](char c) { return !is_blank_char(c); }); }
void past_blanks(Cursor& cursor) { scan_right(cursor, is_blank_char); }
void to_number(Cursor& cursor) { scan_right(cursor, [](char c) { return !is_number_char(c); }); }

LineMove find_text(textio::LineFile& file, Cursor& cursor, TextView argument, int32_t length) {
  // Before the first line there is no current line to search: F starts with line 1.
  if (cursor.line_number == 0 && next_lines(file, cursor, 1) != LineMove::kDone) return LineMove::kNextLineFailed;
  if (length <= 0) {
    // The empty text is found at the cursor; a malformed argument (negative length) moves the
    // cursor back by as many columns, never below column 1.
    cursor.column = std::max(cursor.column + length, 1);
    return LineMove::kDone;
  }
  const TextView text = textio::part(argument, 1, length);
  for (;;) {
    if (cursor.column <= kLastColumn) {
      const int32_t c = textio::search(textio::part(cursor.line.view(), cursor.column, kLastColumn), text);
      if (c > 0) {
        cursor.column += c - 1 + length;
        return LineMove::kDone;
      }
    }
    // The lines after it are searched in the read buffer; the line found becomes the current line.
    int64_t passed = 0;
    const textio::LineStatus status = textio::read_until_found(file, text, cursor.line, passed);
    count_lines(cursor, passed);
    if (status != textio::LineStatus::kOk) return LineMove::kNextLineFailed;
  }
}

TextView marked_field(const Mark& mark, const Cursor& cursor) {
  const int32_t first = std::max(mark.column, 1);
  const int32_t last = std::min(cursor.column - 1, kLastColumn);
  return textio::part(cursor.line.view(), first, last);
}

}  // namespace engine
