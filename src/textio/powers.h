// Powers of ten that doubles hold exactly (10^0 to 10^22), and the small ones as integers.
#pragma once

#include <cstdint>

namespace textio {

inline constexpr int kLargestExactPower = 22;
inline constexpr double kExactPowersOfTen[kLargestExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^0 to 10^8: one for each number of digits that a word of eight bytes can hold.
inline constexpr uint64_t kSmallPowersOfTen[9] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000,
                                                  10'000'000, 100'000'000};

}  // namespace textio
