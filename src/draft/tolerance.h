// The tolerance of a real check, fitted to each value: how far the references spread and how
// precisely the value is printed, never a fixed floor that swallows small values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "draft/number_text.h"
#include "draft/planner.h"

namespace draft {

// A value the references agree on passes within this many steps of its last printed digit,
// so that roundoff of the last digit or two passes and a change beyond it fails.
inline constexpr double kHeldSteps = 2.5;
// ... and never within less than this much of itself: a value printed to more digits than
// a double computes them in the same way on every machine (1e-10 is also the tightest
// verification threshold benchmarks use).
inline constexpr DecimalScale kHeldRelativeScale = decimal_scale(-10);
inline constexpr double kHeldRelative = kHeldRelativeScale.factor;
// References that differ by at most this much of the value differ by roundoff: the value is
// checked within a tolerance safely above the spread. Beyond it, the value is a measurement
// or noise, and is left out.
inline constexpr double kRoundoffRelative = 1e-6;
// ... or by at most this many steps of the last printed digit, when the value is printed to
// five significant digits or more (its step at most kFineStep of it): a residual printed as
// 0.00283471 in one run and 0.00283472 in the next differs by roundoff of its last digit, not
// as a measurement does.
inline constexpr double kRoundoffSteps = 2.0;
inline constexpr double kFineStep = 1e-4;

// A value no larger than this is an error or residual at the level of roundoff (a residual
// norm of 1e-15): its digits vary from run to run, so it is checked to stay small, within
// kNoiseMargin times the largest the references show, around 0.
inline constexpr double kNoiseMagnitude = 1e-9;
inline constexpr DecimalScale kNoiseMarginScale = decimal_scale(2);
inline constexpr double kNoiseMargin = kNoiseMarginScale.factor;
// ... and never less than kNoiseMargin times this: roundoff grows with the number of processes
// or threads that sum in another order (an error of 1e-15 on one thread is 1e-13 on 32), while
// a wrong result sits above it (an FFT's error beyond 1e-12 fails the benchmark's own check).
inline constexpr double kNoiseLeast = 1e-14;

// What the references show of one real value.
struct Observed {
  double low = 0.0, high = 0.0;  // the least and the greatest value
  double step = 1.0;             // the coarsest step of the last printed digit among them
  std::size_t references = 1;    // how many different values the references show
  // The largest spread, relative to the value, that the same quantity showed where it was
  // printed before (the same field of a line of the same shape: a column of a table, a line of
  // a block printed every step), when that was roundoff; 0 when it showed none.
  double pooled_relative = 0.0;
};

// How many times the spread of the references the tolerance is: more references that show
// values of their own show the spread better, so the margin shrinks.
double spread_margin(std::size_t references);

// The tolerance that passes every reference and holds the value as tightly as its spread and
// printed precision allow; nullopt when the references differ by more than roundoff (or than
// the tolerance --rel and --abs give, when they are set). A quantity printed again and again
// differs by roundoff about as much each time, however close two runs came by chance on one
// print: the spread its earlier prints showed counts as its own.
std::optional<double> fit_tolerance(const Settings& s, const Observed& v);

// Whether the value is checked to stay small (see kNoiseMagnitude) rather than to stay put.
bool is_noise_level(const Observed& v);

// The model in words, for the head of a draft.
std::string tolerance_summary(const Settings& s, std::size_t references);

}  // namespace draft
