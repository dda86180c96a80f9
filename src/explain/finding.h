// One diagnostic about the run: where in the instruction file, what, the notes that explain it,
// and the test-file line it is about.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace explain {

enum class Severity : uint8_t { kError, kWarning, kNote };

// A place in the instruction file; line 0 names the file alone.
struct Place {
  int64_t line = 0;
  int32_t column = 0;
};

// A test-file line shown under a diagnostic, with a marker line: the field's columns
// underlined, a caret at the cursor.
struct ShownLine {
  int64_t number = 0;          // 0: no line is shown
  std::string text;            // the line's stored bytes
  int32_t field_first = 0;     // columns of the underlined field; none when last < first
  int32_t field_last = -1;
  int32_t caret = 0;           // cursor column; 0: no caret
};

struct Finding {
  Severity severity = Severity::kError;
  Place place;
  std::string message;
  std::vector<ShownLine> shown;   // test-file lines, in the order shown
  std::vector<std::string> notes;  // each printed as a note at the same place
};

}  // namespace explain
