// The number reading built where doubles are evaluated in the x87 unit's 80 bits
// (-mfpmath=387, FLT_EVAL_METHOD 2): a division of two exact doubles rounds twice there, so the
// quick readings must step aside and every value still read as the nearest double. This file is
// compiled into its own program together with the reading's sources, with that option.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#include "support/random.h"
#include "textio/numread.h"

static_assert(FLT_EVAL_METHOD != 0, "this test means something only where doubles are evaluated wider");

namespace textio {
namespace {

// Random numbers in the forms the quick readings take (up to 15 digits, up to 22 decimals, a
// sign, a short exponent) each read as the library's nearest double. Double rounding puts about
// one in 6,000 of them one unit off.
TEST(ReadRealX87, QuickFormsStillReadAsTheNearestDouble) {
  uint64_t state = 18;
  int wrong = 0;
  std::string first_wrong;
  for (int i = 0; i < 200'000; ++i) {
    const uint64_t draw = testsupport::advance(state) >> 8;
    const uint64_t digits = draw % 1'000'000'000'000'000u;
    std::string text = std::to_string(digits);
    const std::size_t decimals = (draw >> 50) % 23;
    if (decimals > 0) {
      if (text.size() <= decimals) text.insert(0, decimals + 1 - text.size(), '0');
      text.insert(text.size() - decimals, ".");
    }
    if (i % 4 == 1) text += "e-" + std::to_string((draw >> 45) % 8);
    if (i % 4 == 2) text += "E" + std::to_string((draw >> 45) % 8);
    double expected = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    const bool negative = i % 3 == 0;
    double value = 0.0;
    ASSERT_EQ(read_real(negative ? "-" + text : text, value), NumStatus::kOk) << text;
    if (std::bit_cast<uint64_t>(value) != std::bit_cast<uint64_t>(negative ? -expected : expected)) {
      if (wrong++ == 0) first_wrong = text;
    }
  }
  EXPECT_EQ(wrong, 0) << "first: " << first_wrong;
}

}  // namespace
}  // namespace textio
