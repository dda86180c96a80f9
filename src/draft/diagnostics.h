// Diagnostics on standard error: "FILE:LINE:COLUMN: error: message", the place as far as it
// is known, the kind in colour as --color says (by default only on a terminal, and neither under
// NO_COLOR nor TERM=dumb: textio/colour.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/colour.h"

namespace draft {

enum class Severity { kError, kWarning, kNote };

struct Place {
  std::string_view file;  // empty: the program itself
  int64_t line = 0;       // 0: no line
  int64_t column = 0;     // 0: no column
};

void report(const Place& where, Severity severity, std::string_view message);

// The --color mode of the diagnostics that follow (auto until it is chosen).
void choose_colour(textio::ColorMode mode);

}  // namespace draft
