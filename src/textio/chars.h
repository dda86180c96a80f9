// The characters the text conventions single out, and the one table of character classes that
// every part of the system asks: the validator's cursor commands, the explainer and the drafter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace textio {

// Only the byte 0x20 is a blank; tab, carriage return, NUL and every other byte are ordinary.
inline constexpr char kBlank = ' ';

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

// Classes of a byte, as bits: a byte may be in several.
enum CharClass : uint8_t {
  kCursorBlank = 1 << 0,  // what W and B count as a blank: the blank and the backspace (a tab is none)
  kNumberStart = 1 << 1,  // what # stops at: a digit, a sign or a period
  kLetter = 1 << 2,       // an ASCII letter
  kDigit = 1 << 3,        // a decimal digit
  kWordChar = 1 << 4,     // a letter, a digit or '_': a part of a word
};

inline constexpr std::array<uint8_t, 256> kCharClasses = [] {
  std::array<uint8_t, 256> classes{};
  auto add = [&classes](std::string_view chars, uint8_t bits) {
    for (const char c : chars) classes[static_cast<unsigned char>(c)] |= bits;
  };
  add(" \b", kCursorBlank);
  add(".", kNumberStart);
  add("_", kWordChar);
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<char>(static_cast<unsigned char>(b));
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) classes[static_cast<std::size_t>(b)] |= kLetter | kWordChar;
    if (is_digit(c)) classes[static_cast<std::size_t>(b)] |= kDigit | kNumberStart | kWordChar;
    if (is_sign(c)) classes[static_cast<std::size_t>(b)] |= kNumberStart;
  }
  return classes;
}();

// Whether the byte is in any of the classes `bits`.
constexpr bool in_class(char c, uint8_t bits) { return (kCharClasses[static_cast<unsigned char>(c)] & bits) != 0; }

constexpr bool is_letter(char c) { return in_class(c, kLetter); }
constexpr bool is_word_char(char c) { return in_class(c, kWordChar); }

}  // namespace textio
