// Lexical checks of one instruction line against the commands that ran on it: a remark written
// without '!' (its command letters run, the other characters are skipped), and digits skipped
// after a blank that were meant as a count.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace explain {

// The columns of one command that ran, and its letter (upper case).
struct Covered {
  int32_t first = 0;
  int32_t last = 0;
  char letter = ' ';
};

struct LineRemark {
  int32_t column = 0;   // where the warning points
  std::string message;
  std::string note;     // empty when there is none
};

// `covered` lists the commands that ran on the line, in order; columns after `end_column` were
// never read (the run ended there).
std::optional<LineRemark> check_instruction_line(std::string_view line, std::span<const Covered> covered,
                                                 int32_t end_column);

}  // namespace explain
