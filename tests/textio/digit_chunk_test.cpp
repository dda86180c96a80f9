#include "textio/digit_chunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/random.h"

namespace textio::digit_chunk {
namespace {

bool is_digit_byte(unsigned byte) { return byte >= '0' && byte <= '9'; }

// The word of eight bytes, the first one lowest, built one byte at a time.
uint64_t word_of(const std::string& bytes) {
  uint64_t word = 0;
  for (std::size_t i = bytes.size(); i > 0; --i) word = (word << 8) | static_cast<uint8_t>(bytes[i - 1]);
  return word;
}

// Every byte value, at every place, after digits and before anything: the count stops exactly
// at the first byte that is no digit, whatever the bytes after it (a borrow or a carry from the
// byte before must not hide it or mark a digit).
TEST(DigitChunk, LeadingDigitsStopAtTheFirstOtherByte) {
  const std::string after_values[] = {std::string(8, '\0'), std::string(8, '9'), std::string(8, '\xFF'),
                                      std::string(8, '/'), std::string(8, ':')};
  for (int place = 0; place < kChunkBytes; ++place) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      for (const std::string& after : after_values) {
        std::string bytes = std::string("90817263").substr(0, static_cast<std::size_t>(place));
        bytes.push_back(static_cast<char>(byte));
        bytes += after;
        bytes.resize(kChunkBytes);
        int expected = place;
        while (expected < kChunkBytes && is_digit_byte(static_cast<uint8_t>(bytes[static_cast<std::size_t>(expected)]))) ++expected;
        ASSERT_EQ(leading_digits(word_of(bytes)), expected) << "byte " << byte << " at " << place;
      }
    }
  }
}

// The number the leading digits spell, and the same digits as eight decimals, for every count,
// with the bytes after them anything: checked against a byte-by-byte reading.
TEST(DigitChunk, NumbersOfTheLeadingDigits) {
  uint64_t state = 7;
  const auto next = [&state] {
    testsupport::advance(state);
    return state >> 33;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string bytes;
    for (int b = 0; b < kChunkBytes; ++b) {
      bytes.push_back(next() % 4 != 0 ? static_cast<char>('0' + next() % 10) : static_cast<char>(next() % 256));
    }
    const uint64_t word = word_of(bytes);
    const int count = leading_digits(word);
    uint64_t number = 0;
    for (int b = 0; b < count; ++b) number = number * 10 + static_cast<uint64_t>(bytes[static_cast<std::size_t>(b)] - '0');
    ASSERT_EQ(leading_number(word, count), number) << bytes;
    uint64_t scaled = number;
    for (int b = count; b < kChunkBytes; ++b) scaled *= 10;
    ASSERT_EQ(eight_decimals(word, count), scaled) << bytes;
  }
  EXPECT_EQ(leading_number(word_of("99999999"), 8), 99'999'999u);
  EXPECT_EQ(leading_number(word_of("00000001"), 8), 1u);
  EXPECT_EQ(leading_number(word_of("x1234567"), 0), 0u);
  EXPECT_EQ(eight_decimals(word_of("9999999x"), 7), 99'999'990u);
  EXPECT_EQ(eight_decimals(word_of("12345678"), 8), 12'345'678u);
  EXPECT_EQ(eight_decimals(word_of("x2345678"), 0), 0u);
}

// What a machine that holds the first byte highest does to each word it loads.
TEST(DigitChunk, ReverseBytes) {
  static_assert(reverse_bytes(uint64_t{0x0102030405060708}) == uint64_t{0x0807060504030201});
  static_assert(reverse_bytes(uint32_t{0x0A0B0C0D}) == uint32_t{0x0D0C0B0A});
  static_assert(reverse_bytes(reverse_bytes(uint64_t{0xF00D})) == uint64_t{0xF00D});
}

// The eight bytes at a place are those of the text, and 0 past its end; nothing outside the
// view is read (the sanitizer build watches that), whatever the view's length.
TEST(DigitChunk, LoadStaysInsideTheView) {
  const std::string backing = "abcdefghijklmnopqrstuvwxyz";
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::vector<char> exact(backing.begin(), backing.begin() + static_cast<std::ptrdiff_t>(length));
    const std::string_view text(exact.data(), exact.size());
    for (std::size_t pos = 0; pos <= length + 1; ++pos) {
      std::string expected = pos < length ? backing.substr(pos, std::min<std::size_t>(kChunkBytes, length - pos)) : "";
      expected.resize(kChunkBytes, '\0');
      ASSERT_EQ(load(text, pos), word_of(expected)) << "length " << length << ", at " << pos;
    }
  }
}

}  // namespace
}  // namespace textio::digit_chunk
