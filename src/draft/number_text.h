// Targets and tolerances of > written as the shortest text that the validator reads back as
// the same double, in the mode the check needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace draft {

// The largest value an integer-mode check compares exactly (its rounding works in 32 bits).
inline constexpr double kLargestIntegerTarget = 2147483647.0;

// A whole number in [-kLargestIntegerTarget, kLargestIntegerTarget] as an integer-mode target.
std::string integer_target(double value);

// A real-mode target: the shortest text that reads back as `value` and holds a period
// ("2." for 2, "1.e20"); nullopt when no text reads back exactly. What it reads back as is
// `value` itself.
std::optional<std::string> real_target(double value);

// A real-mode target for `value` rounded to `digits` significant digits.
std::optional<std::string> rounded_real_target(double value, int digits);

// A text of a target or tolerance, and the double the validator reads from it.
struct NumberText {
  std::string text;
  double value = 0.0;
};

// A tolerance: the shortest text that reads back as `value` (rounded to 15 digits when that
// shortens it), with what it reads back as.
std::optional<NumberText> tolerance_number(double value);

// The double the validator reads from a target or tolerance text.
std::optional<double> read_back(std::string_view text);

// How a number was printed: the value of one unit in its last digit, how many significant
// digits it shows, and whether it is a whole number written with a trailing period ("843345606.").
struct PrintedForm {
  double step = 1.0;     // 0.01 for "12.47", 1e-9 for "0.1261126592633E+04", 1 for "42"
  int digits = 0;        // significant digits: 4 for "12.47", 3 for "0.00123", 0 for a zero
  int decimals = 0;      // digits after the period: 2 for "12.47", 5 for "0.00123", 3 for "1.234E+05"
  bool exponent = false; // written with an exponent
  bool whole_with_period = false;
};

// The printed form of a number text as the validator reads it (a number field, without the
// prefix before its number).
PrintedForm printed_form(std::string_view number);

}  // namespace draft
