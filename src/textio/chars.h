// The characters the text conventions single out.
#pragma once

namespace textio {

// Only the byte 0x20 is a blank; tab, carriage return, NUL and every other byte are ordinary.
inline constexpr char kBlank = ' ';

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

}  // namespace textio
