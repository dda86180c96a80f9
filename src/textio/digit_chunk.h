// Digits eight at a time: eight bytes of a text held in one 64-bit word, the first byte in the
// lowest place, how many of them are digits from the first on, and the number those digits spell.
// Plain arithmetic on the word does for all eight bytes what a loop would do byte by byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace textio::digit_chunk {

inline constexpr int kChunkBytes = 8;

// A byte value repeated in every byte of a word.
constexpr uint64_t each_byte(uint8_t byte) { return 0x0101010101010101u * byte; }

// The bytes of a word in the reverse order.
template <typename Word>
constexpr Word reverse_bytes(Word word) {
  Word reversed = 0;
  for (std::size_t i = 0; i < sizeof word; ++i, word >>= 8) reversed = static_cast<Word>((reversed << 8) | (word & 0xFF));
  return reversed;
}

// A word as loaded from memory, with its first byte put lowest on a machine that holds it highest.
template <typename Word>
constexpr Word first_byte_lowest(Word word) {
  if constexpr (std::endian::native == std::endian::big) return reverse_bytes(word);
  return word;
}

template <typename Word>
Word load_word(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return first_byte_lowest(word);
}

// 1 to 7 bytes with zeros above them, read as two words of four bytes that overlap, or for fewer
// than four as the first, the middle and the last byte.
inline uint64_t load_short(const char* bytes, std::size_t count) {
  if (count >= 4) {
    const uint64_t low = load_word<uint32_t>(bytes);
    const uint64_t high = load_word<uint32_t>(bytes + count - 4);
    return low | (high << (8 * (count - 4)));
  }
  const auto byte_at = [bytes](std::size_t i) { return uint64_t{static_cast<uint8_t>(bytes[i])} << (8 * i); };
  return byte_at(0) | byte_at(count / 2) | byte_at(count - 1);
}

// The eight bytes at `pos` of `text`; places past the end of the text hold 0, which is no digit.
// Only bytes of the text are read: near its end the last eight are loaded and shifted down.
inline uint64_t load(std::string_view text, std::size_t pos) {
  if (pos + kChunkBytes <= text.size()) return load_word<uint64_t>(text.data() + pos);
  if (pos >= text.size()) return 0;
  if (text.size() >= kChunkBytes) {
    return load_word<uint64_t>(text.data() + text.size() - kChunkBytes) >> (8 * (pos + kChunkBytes - text.size()));
  }
  return load_short(text.data() + pos, text.size() - pos);
}

// Each byte less '0': the value of each digit before the first byte that is no digit. (A byte
// below '0' borrows from the bytes after it, never from those before.)
constexpr uint64_t digit_values(uint64_t word) { return word - each_byte('0'); }

// How many bytes of `word` are digits, from the first one up to the first that is not (0 to 8).
inline int leading_digits(uint64_t word) {
  // A byte below '0' borrows as '0' is taken away, so its top bit is set; a byte above '9'
  // reaches its top bit as 0x46 is added (or held it already). A digit does neither, so the
  // first byte marked is the first that is no digit; bytes after it may be marked by a borrow
  // or a carry, and do not count.
  const uint64_t marks = (digit_values(word) | (word + each_byte(0x46))) & each_byte(0x80);
  return std::countr_zero(marks) / 8;
}

// The number spelled by eight digit values (0 to 9 each, the first one the most significant).
constexpr uint64_t eight_digit_number(uint64_t values) {
  // Neighbouring digits join into pairs, pairs into fours, fours into the eight: multiplying by
  // 1 + 10·2^8 adds ten times each digit to the next one, and so on. Every sum fits its lane, so
  // no lane carries into the next; the mask keeps the lanes that hold a whole sum.
  values = ((values * (1 + (10u << 8))) >> 8) & 0x00FF00FF00FF00FFu;
  values = ((values * (1 + (100u << 16))) >> 16) & 0x0000FFFF0000FFFFu;
  return (values * (1 + (uint64_t{10000} << 32))) >> 32;
}

// The number spelled by the first `count` bytes of `word`, which are digits (count 0 to 8).
inline uint64_t leading_number(uint64_t word, int count) {
  // The digits move to the top: the bytes below them become leading zeros, and the bytes after
  // them leave the word. In two steps, as one shift by all 64 bits is not defined.
  const int gap = 4 * (kChunkBytes - count);
  return eight_digit_number((digit_values(word) << gap) << gap);
}

// The number spelled by the first `count` bytes of `word` (digits, count 0 to 8) followed by
// zeros to eight digits: the digits after a point, in units of 10^-8.
inline uint64_t eight_decimals(uint64_t word, int count) {
  // Ones under the digits only; in two steps, as one shift by all 64 bits is not defined.
  const int gap = 4 * (kChunkBytes - count);
  return eight_digit_number(digit_values(word) & ((~uint64_t{0} >> gap) >> gap));
}

}  // namespace textio::digit_chunk
