// Powers of ten: those that doubles hold exactly (10^0 to 10^22), and 64-bit integer ones.
#pragma once

#include <cfloat>
#include <cstdint>

namespace textio {

inline constexpr int kLargestExactPower = 22;
inline constexpr double kExactPowersOfTen[kLargestExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Where doubles are evaluated at their own precision, one division or multiplication of two exact
// doubles rounds correctly. Where intermediates are wider (FLT_EVAL_METHOD 2: the x87 unit), the
// result is rounded twice and may be one unit off; there the quick readings that rely on it step
// aside and every value takes the exact way.
inline constexpr bool kExactOperationsRoundOnce = FLT_EVAL_METHOD == 0;

// 10^n as a 64-bit integer, for n from 0 to 19.
constexpr uint64_t integer_power_of_ten(int n) {
  uint64_t power = 1;
  for (; n > 0; --n) power *= 10;
  return power;
}

// The same as a table, for a count known only at run time.
inline constexpr uint64_t kIntegerPowersOfTen[20] = {
    integer_power_of_ten(0),  integer_power_of_ten(1),  integer_power_of_ten(2),  integer_power_of_ten(3),
    integer_power_of_ten(4),  integer_power_of_ten(5),  integer_power_of_ten(6),  integer_power_of_ten(7),
    integer_power_of_ten(8),  integer_power_of_ten(9),  integer_power_of_ten(10), integer_power_of_ten(11),
    integer_power_of_ten(12), integer_power_of_ten(13), integer_power_of_ten(14), integer_power_of_ten(15),
    integer_power_of_ten(16), integer_power_of_ten(17), integer_power_of_ten(18), integer_power_of_ten(19)};

}  // namespace textio
