// The keys that match the lines of references, taken in one pass over a line's bytes, against
// the same keys computed from its tokens; and the number decision without the value against
// the reading of the value.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "draft/line_view.h"
#include "draft/tokens.h"

namespace draft {
namespace {

// Numbers in their many written forms and near the edges of the double's range, and texts
// that only look like them.
std::string generated_field(std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto digits = [&](std::size_t n) {
    std::string d;
    for (std::size_t i = 0; i < n; ++i) d += static_cast<char>('0' + pick(10));
    return d;
  };
  std::string f;
  switch (pick(3)) {
    case 0: {  // any characters a number may hold, and some it may not
      static const std::string kChars = "0123456789012345.+-eEdDqQ.,/)\tx*%";
      const std::size_t n = 1 + pick(12);
      for (std::size_t i = 0; i < n; ++i) f += kChars[pick(kChars.size())];
      break;
    }
    case 1: {  // the plain shapes, with mantissas and exponents around the limits
      static const char* const kSigns[] = {"", "", "-", "+"};
      static const char* const kLetters[] = {"e", "E", "d", "D", "q", "e", ""};
      f = kSigns[pick(4)];
      const std::size_t whole = pick(4) == 0 ? pick(130) : pick(8);
      f += digits(whole);
      if (pick(2) == 0) {
        f += '.';
        f += digits(pick(4) == 0 ? pick(130) : pick(6));
      }
      if (pick(2) == 0) {
        f += kLetters[pick(7)];
        f += kSigns[pick(4)];
        f += pick(3) == 0 ? std::to_string(280 + pick(50)) : digits(pick(5));
      }
      break;
    }
    default: {  // values at the largest double and beyond
      static const char* const kEdges[] = {"1.7976931348623157e308", "1.7976931348623159e308", "1.8e308",
                                           "9.99e307", "1e309", "0.001e311", "1e-330", "1000e305",
                                           "1d308", "1.0+308", "1.0+309", "2.5e-400"};
      f = kEdges[pick(12)];
      break;
    }
  }
  static const char* const kAfter[] = {"", "", ",", ")", "/", "\t", ",5", "%", "s"};
  f += kAfter[pick(9)];
  return f;
}

TEST(DraftLineKeys, TheNumberDecisionWithoutTheValueIsTheReadingsDecision) {
  std::mt19937 rng(11);
  int numbers = 0;
  for (int round = 0; round < 200000; ++round) {
    const std::string field = generated_field(rng);
    double value = 0.0;
    bool integer_form = false;
    const bool read = read_number_field(field, value, integer_form);
    ASSERT_EQ(is_number_field(field), read) << field;
    numbers += read ? 1 : 0;
  }
  // Both kinds were met often.
  EXPECT_GT(numbers, 30000);
  EXPECT_LT(numbers, 170000);
}

// Lines of every kind of token: numbers with prefixes and suffixes, words with digits, keys,
// colour codes and tabs, blanks and backspaces between them, long enough at times to reach past
// the last column.
std::string generated_line(std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  static const char* const kPieces[] = {
      "12",       "-3.5",      "1.25E+03",   "2.5D-01", "7.",        ".5",      "1e400",   "time=",
      "x=",       "HPL_A1=",   "FFT_235=",   "(",       ")",         ",",       "/",       "=",
      "node017",  "Time",      "s",          "%",       "\x1b[1m",   "\x1b[0m", "\t",      "*",
      "2004-05-12", "1,234",   "3/4",        "v2",      "abc",       "_",       "+",       "-",
      "1.0+5",    "0.0001e311", "e5",        "..",      "1.2.3",     "\x1b",    "q",       "9",
  };
  constexpr std::size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
  std::string line;
  const std::size_t tokens = pick(12);
  const bool wide = pick(8) == 0;
  for (std::size_t t = 0; t < tokens; ++t) {
    const std::size_t gap = pick(4) == 0 ? 0 : (wide ? 1 + pick(300) : 1 + pick(3));
    for (std::size_t g = 0; g < gap; ++g) line += pick(6) == 0 ? '\b' : ' ';
    const std::size_t parts = 1 + pick(3);
    for (std::size_t p = 0; p < parts; ++p) line += kPieces[pick(kPieceCount)];
  }
  if (pick(4) == 0) line += std::string(pick(3), ' ');
  return line;
}

TEST(DraftLineKeys, OnePassOverTheBytesGivesTheKeysOfTheTokens) {
  std::mt19937 rng(5);
  int past_last_column = 0;
  for (int round = 0; round < 30000; ++round) {
    const std::string line = generated_line(rng);
    LineTokens toks;
    tokenize(line, toks);
    const LineKeys keys = line_keys(line);
    ASSERT_EQ(keys.shape, shape_hash(line, toks)) << line;
    ASSERT_EQ(keys.row, row_key(toks)) << line;
    past_last_column += line.size() > static_cast<std::size_t>(kColumns) ? 1 : 0;
  }
  EXPECT_GT(past_last_column, 300);
}

TEST(DraftLineKeys, RowsOfATableShareTheirRowKeyAndOtherLinesDoNot) {
  const struct {
    const char* a;
    const char* b;
    bool same_row;
  } cases[] = {
      {"  1  2.5  3.0E+01", "  17  -4.25  1.5E-02", true},      // numbers only, wherever they stand
      {" Iter 12 residual 1e-8", " Step 3 error 2.5e-1", true},  // words and numbers alike, first word in column 2
      {" Iter 12 residual 1e-8", "Iter 12 residual 1e-8", false},  // the first word elsewhere
      {" a 1", " a 1 2", false},
      {"", "   ", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line_keys(c.a).row == line_keys(c.b).row, c.same_row) << c.a << " | " << c.b;
  }
}

}  // namespace
}  // namespace draft
