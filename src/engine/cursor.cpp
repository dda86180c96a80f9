// The test-file cursor: moving through the test file by whole lines, and the cursor commands
// that move within the current line and mark where a field begins.
#include <algorithm>

#include "engine/engine.h"

namespace engine {
namespace {

constexpr int32_t kLastCol = 1024;
constexpr int32_t kPastEnd = 1025;

bool is_blank_char(char c) { return c == ' ' || c == '\b'; }
bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// Moves the cursor right while `keep_going` holds for the character under it, at most to 1025.
// Before the first line the cursor starts from column 1 of the (blank) line.
template <typename Pred>
void scan_right(VSTATE& v, Pred keep_going) {
  if (v.POS > kLastCol) return;
  v.POS = std::max(v.POS, 1);
  while (keep_going(v.LINE.at(v.POS))) {
    if (++v.POS == kPastEnd) return;
  }
}

// Counts lines passed as if each had been read: LINENO grows and the cursor is at column 1.
void count_lines(VSTATE& v, int64_t lines) {
  if (lines == 0) return;
  v.LINENO += static_cast<int32_t>(lines);
  v.POS = 1;
}

}  // namespace

// All lines but the last are passed without being stored in LINE: only the last one is seen.
// When a read fails the run ends, so LINE then need not hold the last line passed.
RunEnd nextline(Module& m, VSTATE& v, int32_t& count) {
  const int32_t n = count;
  if (n <= 0) return textio::kGoOn;
  int64_t passed = 0;
  textio::LineStatus status = textio::skip_lines(m.testfile, n - 1, passed);
  count_lines(v, passed);
  if (status == textio::LineStatus::kOk) status = textio::read_line(m.testfile, v.LINE);
  if (status != textio::LineStatus::kOk) return error(m, v, "Next Line");
  count_lines(v, 1);
  return textio::kGoOn;
}

RunEnd prevline(Module& m, VSTATE& v, int32_t& count) {
  count = std::min(count, v.LINENO - 1);
  for (int64_t i = 0; i < static_cast<int64_t>(count) + 1; ++i) {
    if (textio::step_back(m.testfile) != textio::LineStatus::kOk) return error(m, v, "Prev Line");
    --v.LINENO;
    v.POS = 1;
  }
  int32_t one = 1;
  return nextline(m, v, one);
}

// A negative count (left by P before the first line) moves the other way; the cursor then stays
// within columns 1 to 1025.
void move_right(VSTATE& v) {
  int64_t pos = std::min<int64_t>(static_cast<int64_t>(v.POS) + v.NUM, kLastCol);
  if (v.NUM < 0) pos = std::max<int64_t>(pos, 1);
  v.POS = static_cast<int32_t>(pos);
}

void move_left(VSTATE& v) {
  int64_t pos = std::max<int64_t>(static_cast<int64_t>(v.POS) - v.NUM, 1);
  if (v.NUM < 0) pos = std::min<int64_t>(pos, kPastEnd);
  v.POS = static_cast<int32_t>(pos);
}

void to_blank(VSTATE& v) { scan_right(v, [](char c) { return !is_blank_char(c); }); }
void past_blanks(VSTATE& v) { scan_right(v, is_blank_char); }
void to_number(VSTATE& v) { scan_right(v, [](char c) { return !is_number_char(c); }); }

RunEnd find_text(Module& m, VSTATE& v) {
  int32_t one = 1;
  // Before the first line there is no current line to search: F starts with line 1.
  if (v.LINENO == 0) {
    if (RunEnd e = nextline(m, v, one)) return e;
  }
  if (v.TLEN <= 0) {
    // The empty text is found at the cursor; a malformed argument (negative TLEN) moves the
    // cursor back by as many columns, never below column 1.
    v.POS = std::max(v.POS + v.TLEN, 1);
    return textio::kGoOn;
  }
  const TextView text = textio::part(v.TSTRING.view(), 1, v.TLEN);
  for (;;) {
    if (v.POS <= kLastCol) {
      const int32_t c = textio::search(textio::part(v.LINE.view(), v.POS, kLastCol), text);
      if (c > 0) {
        v.POS = v.POS + c - 1 + v.TLEN;
        return textio::kGoOn;
      }
    }
    // The lines after it are searched in the read buffer; the line found becomes LINE.
    int64_t passed = 0;
    const textio::LineStatus status = textio::read_until_found(m.testfile, text, v.LINE, passed);
    count_lines(v, passed);
    if (status != textio::LineStatus::kOk) return error(m, v, "Next Line");
  }
}

void mark(Module& m, const VSTATE& v) {
  m.MARKPOS = v.POS;
  m.MARKLINE = v.LINENO;
}

}  // namespace engine
