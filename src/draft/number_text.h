// Targets and tolerances of > written as the shortest text that the validator reads back as
// the same double, in the mode the check needs.
#pragma once

#include <optional>
#include <string>

namespace draft {

// The largest value an integer-mode check compares exactly (its rounding works in 32 bits).
inline constexpr double kLargestIntegerTarget = 2147483647.0;

// A whole number in [-kLargestIntegerTarget, kLargestIntegerTarget] as an integer-mode target.
std::string integer_target(double value);

// A real-mode target: the shortest text that reads back as `value` and holds a period
// ("2." for 2, "1.e20"); nullopt when no text reads back exactly.
std::optional<std::string> real_target(double value);

// A real-mode target for `value` rounded to `digits` significant digits.
std::optional<std::string> rounded_real_target(double value, int digits);

// A tolerance: the shortest text that reads back as `value`.
std::optional<std::string> tolerance_text(double value);

// The double the validator reads from a target or tolerance text.
std::optional<double> read_back(const std::string& text);

}  // namespace draft
