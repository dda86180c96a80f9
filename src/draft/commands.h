// The commands of the draft: delimiters that the text does not hold, and command lines
// wrapped between the groups that reach and check one field. Commands are put into buffers
// that keep their room from row to row, never built as strings of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draft/text_buffer.h"
#include "textio/field.h"

namespace draft {

// Command lines of the draft are wrapped before this column, between fields.
inline constexpr std::size_t kWrapColumn = 100;
// No command line is longer than the columns the validator reads of an instruction line.
inline constexpr auto kMaxInstructionLine = static_cast<std::size_t>(textio::kLineColumns);

// A delimiter for a text argument: a character that the text does not hold; 0 when none is left.
char choose_delimiter(std::string_view text);
// Whether choose_delimiter finds one, known at once for any text shorter than its choices.
bool has_delimiter(std::string_view text);

// Puts the command letter with its text between delimiters (F/Time =/) into `out`; false,
// with nothing put, when no delimiter is left.
bool put_delimited(TextBuffer& out, char command, std::string_view text);

// The same, appended to a string.
bool append_delimited(std::string& out, char command, std::string_view text);

// The same as a string of its own; nullopt when no delimiter is left.
std::optional<std::string> delimited(char command, std::string_view text);

// The commands that reach and check one field, one after another in `text` with a blank
// between two, as a line of the draft holds them.
struct CommandGroup {
  TextBuffer text;
  std::vector<std::size_t> ends;  // where each command ends in `text`

  void clear() {
    text.clear();
    ends.clear();
  }
  // The blank before a command that follows another; then the command is put into `text`,
  // and end_command() marks its end.
  void begin_command() {
    if (!ends.empty()) text.put(' ');
  }
  void end_command() { ends.push_back(text.size()); }
  void add(std::string_view command) {
    begin_command();
    text.put(command);
    end_command();
  }
  // A letter and its count (+3).
  void add(char letter, int64_t count) {
    begin_command();
    text.put(letter);
    text.put_number(count);
    end_command();
  }
  // Moves of one letter each (B, W, #), each a command of its own.
  void add_moves(std::string_view letters) {
    for (const char c : letters) {
      begin_command();
      text.put(c);
      end_command();
    }
  }
};

// The commands of one line of the reference, as lines of the draft.
struct CommandLines {
  TextBuffer text;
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
