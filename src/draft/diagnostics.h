// Diagnostics on standard error: "FILE:LINE:COLUMN: error: message", the place as far as it
// is known, the kind in colour only on a terminal and when NO_COLOR is not set.
#pragma once

#include <cstdint>
#include <string_view>

namespace draft {

enum class Severity { kError, kWarning, kNote };

struct Place {
  std::string_view file;  // empty: the program itself
  int64_t line = 0;       // 0: no line
  int64_t column = 0;     // 0: no column
};

void report(const Place& where, Severity severity, std::string_view message);

}  // namespace draft
