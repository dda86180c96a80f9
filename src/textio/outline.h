// Output lines: fixed-layout lines built from slots and items, and free-form lines.
// Every completed line is handed to the operating system at once, in one write.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "textio/runio.h"

namespace textio {

// One slot of a fixed layout.
struct Slot {
  enum Kind : uint8_t { Text, Int, Real, Break } kind;
  int width = 0;  // columns of an integer slot
};
inline constexpr Slot kT{Slot::Text};
inline constexpr Slot kI4{Slot::Int, 4};
inline constexpr Slot kI17{Slot::Int, 17};
inline constexpr Slot kG{Slot::Real};
inline constexpr Slot kBreak{Slot::Break};

// One item for a slot: a text, a 32-bit integer or a 64-bit real.
struct Item {
  enum Kind : uint8_t { Text, Int, Real } kind;
  std::string_view text;
  int32_t integer = 0;
  double real = 0.0;

  Item(std::string_view t) : kind(Text), text(t) {}
  Item(const char* t) : kind(Text), text(t) {}
  Item(const std::string& t) : kind(Text), text(t) {}
  Item(int32_t i) : kind(Int), integer(i) {}
  Item(double r) : kind(Real), real(r) {}
};

// The integer v right-aligned in w columns; w asterisks when it needs more.
std::string int_slot(int32_t v, int w);

// The 17-column general real slot with 11 significant digits, correctly rounded from the exact
// binary value of x; an exact tie rounds half-even. Zero and negative zero: ' 0.0000000000' and
// four blanks. NaN and infinities never reach the slot; they would print as 17 asterisks.
std::string real_slot(double x);
// The same slot appended to a line.
void append_real_slot(std::string& line, double x);

// Writes a fixed-layout line: items fill the slots in order; when they run out the layout is
// followed through line breaks up to the next slot that needs an item, and the current line
// is written, even when it is empty. Items beyond the last slot are ignored. An integer item in
// a real slot prints as the equal double; any other item of the wrong kind prints as asterisks
// (the slot's width; one for a text slot).
[[nodiscard]] RunEnd write_fixed(const Out& out, std::initializer_list<Slot> layout,
                                 std::initializer_list<Item> items);

// A free-form line without items: exactly one blank.
[[nodiscard]] RunEnd write_free(const Out& out);

// A free-form line with one text: lines of a blank and up to 79 characters of the text.
[[nodiscard]] RunEnd write_free(const Out& out, std::string_view text);

// Writes one complete line (a line feed is added) to standard output in one write.
// A refused write ends the run as the unhandled failure "cannot write output" (condition 38).
[[nodiscard]] RunEnd write_line(const Out& out, std::string_view line);

// Hands `bytes` to the operating system on descriptor fd in one write(2) call, continuing only
// when the system took part of them or the call was interrupted (EINTR). Returns 0 when all were
// written, the error number when the system refused them, and -1 when it took nothing without
// giving an error number.
int write_whole(int fd, std::string_view bytes);

}  // namespace textio
