// Numbers as the explainer writes them: in full precision, unlike the 11 digits of the report.
#pragma once

#include <string>

namespace explain {

// The shortest text that reads back as the same double ("8.59717750791", "1e-10"); zero is "0"
// whatever its sign.
std::string shortest(double x);

// x with `digits` significant digits, for differences and ratios ("1.16e-10").
std::string approx(double x, int digits = 3);

// Whether x has a fraction (is not a whole number); infinities and NaN have none.
bool has_fraction(double x);

}  // namespace explain
