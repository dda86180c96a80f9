// Free-form number reading: one 32-bit integer or one 64-bit double from a text, with a status.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

inline constexpr int32_t kNumOk = 0;
inline constexpr int32_t kNumEnd = -1;
inline constexpr int32_t kNumSyntax = 59;
inline constexpr int32_t kNumConversion = 64;

// Each reads one value from the whole text; the target changes only where the status says so.
// Blanks after the text are insignificant, so a caller may pass a blank-padded field trimmed.
int32_t read_int(std::string_view text, int32_t& target);
int32_t read_real(std::string_view text, double& target);

}  // namespace textio
