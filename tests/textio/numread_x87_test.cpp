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
    // The digits with 0 to 22 of them after a point, and zeros before them as needed. (Built by
    // appending: GCC 12 warns wrongly on a literal added before a string.)
    const std::string spelled = std::to_string(digits);
    const std::size_t decimals = (draw >> 50) % 23;
    std::string padded(decimals >= spelled.size() ? decimals + 1 - spelled.size() : 0, '0');
    padded.append(spelled);
    std::string text(padded, 0, padded.size() - decimals);
    if (decimals > 0) {
      text.push_back('.');
      text.append(padded, padded.size() - decimals);
    }
    if (i % 4 == 1) text.append("e-").append(std::to_string((draw >> 45) % 8));
    if (i % 4 == 2) text.append("E").append(std::to_string((draw >> 45) % 8));
    double expected = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    const bool negative = i % 3 == 0;
    double value = 0.0;
    std::string signed_text(negative ? 1 : 0, '-');
    signed_text.append(text);
    ASSERT_EQ(read_real(signed_text, value), NumStatus::kOk) << signed_text;
    if (std::bit_cast<uint64_t>(value) != std::bit_cast<uint64_t>(negative ? -expected : expected)) {
      if (wrong++ == 0) first_wrong = text;
    }
  }
  EXPECT_EQ(wrong, 0) << "first: " << first_wrong;
}

}  // namespace
}  // namespace textio
