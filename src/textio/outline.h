// Output lines: the numeric slots that lines are built with, and the writes of whole lines.
// Every completed line, with its line feed, is handed to the operating system in one write.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/runio.h"

namespace textio {

inline constexpr int kSlotColumns = 17;   // a value of a check line; the real slot's width
inline constexpr int kCountColumns = 4;   // a count of the report and tally lines
inline constexpr std::size_t kFreeTextColumns = 79;  // text on a free-form line, after its blank

// The integer v right-aligned in w columns; w asterisks when it needs more.
std::string int_slot(int32_t v, int w);

// Appends the 17-column general real slot with 11 significant digits, correctly rounded from the
// exact binary value of x; an exact tie rounds half-even. Zero and negative zero: ' 0.0000000000'
// and four blanks. NaN and infinities never reach the slot; they would print as 17 asterisks.
void append_real_slot(std::string& line, double x);

// The real slot of zero and of negative zero.
inline constexpr std::string_view kZeroRealSlot = " 0.0000000000    ";

// A real and its slot, as last put at one place of a line: the places of a check line often
// repeat their reals (the tolerance from check to check, the target) and a real put again is
// copied, not written afresh. A new memo holds zero and its slot.
struct RealSlotMemo {
  using Slot = std::array<char, kSlotColumns>;
  uint64_t bits = 0;  // the double, bit for bit
  Slot slot = [] {
    Slot zero{};
    kZeroRealSlot.copy(zero.data(), zero.size());
    return zero;
  }();
};

// The same 17 columns at `at`, through the memo. Returns the end.
char* put_real_slot(char* at, double x, RealSlotMemo& memo);

// Writes one complete line (a line feed is added) to standard output in one write.
// A refused write ends the run as the unhandled failure "cannot write output" (condition 38).
[[nodiscard]] RunEnd write_line(const Out& out, std::string_view line);

// The same for a line built in `line`, which takes the line feed: no copy is made.
[[nodiscard]] RunEnd finish_line(const Out& out, std::string& line);

// A free-form line without items: exactly one blank.
[[nodiscard]] RunEnd write_free(const Out& out);

// A free-form line with one text: lines of a blank and up to 79 characters of the text.
[[nodiscard]] RunEnd write_free(const Out& out, std::string_view text);

}  // namespace textio
