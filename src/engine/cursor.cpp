// The test-file cursor: moving through the test file by whole lines, and the cursor commands
// that move within the current line.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"

namespace engine {
namespace {

// What the cursor commands look for, by byte: W and B the blanks (and backspace), # the
// characters a number begins with. One table look answers either question.
constexpr uint8_t kBlankClass = 1;
constexpr uint8_t kNumberClass = 2;
constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> classes{};
  classes[' '] = classes['\b'] = kBlankClass;
  for (const char c : std::string_view("0123456789-+.")) classes[static_cast<unsigned char>(c)] = kNumberClass;
  return classes;
}();

uint8_t class_of(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// Moves the cursor right while `keep_going` holds for the character under it, at most to 1025.
// Before the first line the cursor starts from column 1 of the (blank) line.
// The stored bytes are looked at directly; the blanks after them are all alike, so one look
// tells whether the cursor stops at the first of them or runs past the end.
template <typename Pred>
void scan_right(Cursor& cursor, Pred keep_going) {
  if (cursor.column > kLastColumn) return;
  const std::string_view stored = cursor.line.bytes;
  const char* at = stored.data() + std::max(cursor.column, 1) - 1;
  const char* const end = stored.data() + stored.size();
  while (at < end && keep_going(*at)) ++at;
  if (at >= end && keep_going(textio::kBlank)) {
    cursor.column = kPastEnd;
    return;
  }
  cursor.column = static_cast<int32_t>(at - stored.data()) + 1;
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
  textio::LineStatus status = textio::LineStatus::kOk;
  if (count > 1) {
    int64_t passed = 0;
    status = textio::skip_lines(file, count - 1, passed);
    count_lines(cursor, passed);
  }
  if (status == textio::LineStatus::kOk) status = textio::read_line(file, cursor.line);
  if (status != textio::LineStatus::kOk) return LineMove::kNextLineFailed;
  count_lines(cursor, 1);
  return LineMove::kDone;
}

// Steps back over count + 1 lines and reads the line after them again.
// Rare: kept out of the flattened command loop.
[[gnu::noinline]] LineMove previous_lines(textio::LineFile& file, Cursor& cursor, int32_t count) {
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

void to_blank(Cursor& cursor) { scan_right(cursor, [](char c) { return class_of(c) != kBlankClass; }); }
void past_blanks(Cursor& cursor) { scan_right(cursor, [](char c) { return class_of(c) == kBlankClass; }); }
void to_number(Cursor& cursor) { scan_right(cursor, [](char c) { return class_of(c) != kNumberClass; }); }

// Rare: kept out of the flattened command loop.
[[gnu::noinline]] LineMove find_text(textio::LineFile& file, Cursor& cursor, TextView argument, int32_t length) {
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
