// Targets and tolerances of > written as the shortest text that the validator reads back as
// the same double, in the mode the check needs.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "draft/printed_number.h"
#include "textio/powers.h"

namespace draft {

// The largest value an integer-mode check compares exactly (its rounding works in 32 bits).
inline constexpr double kLargestIntegerTarget = 2147483647.0;

// A whole number in [-kLargestIntegerTarget, kLargestIntegerTarget] as an integer-mode target.
std::string integer_target(double value);

// A real-mode target: the shortest text that reads back as `value` and holds a period
// ("2." for 2, "1.e20"); nullopt when no text reads back exactly. What it reads back as is
// `value` itself.
std::optional<std::string> real_target(double value);

// Room for any text of a target or tolerance: the longest, a negative 17-digit value with a
// three-digit exponent ("-1.2345678901234567e-308"), takes 24 bytes.
inline constexpr std::size_t kNumberTextRoom = 32;

// A text of a target or tolerance, held in place (one is made for nearly every number of a
// draft), and the double the validator reads from it.
struct NumberText {
  std::array<char, kNumberTextRoom> bytes{};
  std::size_t size = 0;
  double value = 0.0;

  std::string_view text() const { return {bytes.data(), size}; }
};

// A real-mode target for `value` rounded to `digits` significant digits, with what it reads
// back as.
std::optional<NumberText> rounded_real_target(double value, int digits);

// The real-mode target of `value`, which the validator read from a number text that shows
// `printed` (not taken for a value that was not read): the text real_target gives, with
// `value`. Written from the printed digits themselves when they are the shortest text of the
// value (see shown_target); otherwise the value is written out.
std::optional<NumberText> printed_target(const ShownDecimal& printed, double value);

// The real-mode target of `value` written from the digits of `printed`, which the validator
// read as `value`: a decimal of at most kShownDigits significant digits is the one decimal of
// so few digits that reads as its double, hence the shortest text of it. Nullopt when the
// decimal is not taken, lies outside kShownDecades, or is a whole number too long for them
// (then printed_target writes the value out).
std::optional<NumberText> shown_target(const ShownDecimal& printed, double value);

// A tolerance: the shortest text that reads back as `value` rounded to 15 digits (which drops
// the noise of a product), or as `value` itself when the rounding does not hold; with what it
// reads back as.
std::optional<NumberText> tolerance_number(double value);

// A power of ten as a double, with its exponent: 1e-10 and -10. What a tolerance scales a
// value by, so that its text can be written from the value's printed digits.
struct DecimalScale {
  double factor = 1.0;
  int exponent = 0;
};

// 10 to the power `exponent`, within the powers doubles hold exactly (to 10^22) and their
// reciprocals (one division of exact doubles rounds to the nearest double, as a literal does).
constexpr DecimalScale decimal_scale(int exponent) {
  return {exponent < 0 ? 1.0 / textio::kExactPowersOfTen[-exponent] : textio::kExactPowersOfTen[exponent], exponent};
}

// tolerance_number(value) for a tolerance that may be `scale` times `magnitude`, the size of
// the number the validator read from a text that shows `printed`: when it is exactly that
// product and the decimal is taken, the rounding to 15 digits gives back its digits, shifted
// (1e-10 of a printed 1261.126592633 is 1.261126592633e-7), and they are written as they are.
// Nullopt otherwise.
std::optional<NumberText> scaled_tolerance_number(double value, const ShownDecimal& printed, double magnitude,
                                                  DecimalScale scale);

// The texts of the tolerances made last, by their value: the tolerances of a draft repeat (2.5
// steps of the last digit of every value printed to the same decimals), and each text costs
// conversions both ways. A tolerance's text depends on its value alone.
struct ToleranceMemo {
  static constexpr std::size_t kSlots = 64;  // a power of two
  std::array<double, kSlots> values{};       // 0 for an empty slot: no tolerance is 0
  std::array<NumberText, kSlots> texts{};
};

// tolerance_number(value), remembered in `memo`.
std::optional<NumberText> tolerance_number(double value, ToleranceMemo& memo);

// The double the validator reads from a target or tolerance text.
std::optional<double> read_back(std::string_view text);

}  // namespace draft
