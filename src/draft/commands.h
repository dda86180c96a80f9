// The commands of the draft: delimiters that the text does not hold, and command lines
// wrapped between the groups that reach and check one field. Commands are appended to buffers
// that keep their room from row to row, never built as strings of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// Appends the command letter with its text between delimiters (F/Time =/) to `out`; false,
// with nothing appended, when no delimiter is left.
bool append_delimited(std::string& out, char command, std::string_view text);

// The same as a string of its own; nullopt when no delimiter is left.
std::optional<std::string> delimited(char command, std::string_view text);

// Appends a number in decimal (a count, a field's ordinal).
void append_number(std::string& out, int64_t n);

// The commands that reach and check one field, one after another in `text`.
struct CommandGroup {
  std::string text;
  std::vector<std::size_t> ends;  // where each command ends in `text`

  void clear() {
    text.clear();
    ends.clear();
  }
  // Ends the command appended to `text` since the last one ended.
  void end_command() { ends.push_back(text.size()); }
  void add(std::string_view command) {
    text += command;
    end_command();
  }
  void add(char letter) {
    text += letter;
    end_command();
  }
  // A letter and its count (+3).
  void add(char letter, int64_t count) {
    text += letter;
    append_number(text, count);
    end_command();
  }
};

// The commands of one line of the reference, as lines of the draft.
struct CommandLines {
  std::string text;
  std::size_t width = 0;

  void clear() {
    text.clear();
    width = 0;
  }
  // One command, on a new line when the current one would grow too long for the validator.
  void add(std::string_view command);
  // The commands of one field, on a new line when the current one would pass kWrapColumn.
  void add_group(const CommandGroup& group);
};

}  // namespace draft
