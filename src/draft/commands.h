// The commands of the draft: delimiters that the text does not hold, and command lines
// wrapped between the groups that reach and check one field.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/field.h"

namespace draft {

// Command lines of the draft are wrapped before this column, between fields.
inline constexpr std::size_t kWrapColumn = 100;
// No command line is longer than the columns the validator reads of an instruction line.
inline constexpr auto kMaxInstructionLine = static_cast<std::size_t>(textio::kLineColumns);

// A delimiter for a text argument: a character that the text does not hold; 0 when none is left.
char choose_delimiter(std::string_view text);

// The command letter with its text between delimiters (F/Time =/); nullopt when no delimiter
// is left.
std::optional<std::string> delimited(char command, std::string_view text);
// The same appended to `out`; false, with `out` as it was, when no delimiter is left.
bool append_delimited(std::string& out, char command, std::string_view text);

// The commands of one line of the reference, as lines of the draft.
struct CommandLines {
  std::string text;
  std::size_t width = 0;

  // One command, on a new line when the current one would grow too long for the validator.
  void add(std::string_view command);
  // The commands of one field, on a new line when the current one would pass kWrapColumn.
  void add_group(std::span<const std::string> group);
};

}  // namespace draft
