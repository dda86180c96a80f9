// The instruction reader on an instruction file of arbitrary bytes.
//
// read_command is called until the run would end, and every command it delivers is checked: the
// letter is upper-cased and never a comment, the rest of the line is left-adjusted, every field
// holds at most its columns, the command text begins with the letter, the letter's site lies in
// the line read, and the argument fields of the command's class hold what they can. Each
// delivered command consumes input, so the calls are bounded by the size of the file; the run
// ends only with the error stop (8) at the end of the instructions or with an unreadable >
// argument (24, 59, 64). The file is never changed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "inputfile.h"
#include "kept_output.h"
#include "require.h"
#include "textio/numread.h"
#include "textio/termination.h"

namespace {

using engine::Command;
using fuzzing::require;

template <int32_t N>
bool fits(const textio::Field<N>& field) {
  return field.bytes.size() <= static_cast<std::size_t>(N);
}

// The command text as the error line would name it.
textio::Field<textio::kLineColumns> text_of(const Command& c) {
  textio::Field<textio::kLineColumns> text;
  engine::append_command_text(text.bytes, c);
  return text;
}

void check_count(const Command& c) {
  require(c.count >= 0, "a count is never negative");
  const auto text = text_of(c);
  const std::string_view digits = textio::trim(text.view()).substr(1);
  for (const char d : digits) require(textio::is_digit(d), "the command text of a count is its letter and digits");
}

void check_text(const Command& c) {
  require(c.argument_length == -3 || c.argument_length == -2 || (c.argument_length >= 0 && c.argument_length <= 1021),
          "the argument length is -3, -2 or the length of a text between delimiters");
  require(textio::is_blank(textio::part(c.argument.view(), std::max(c.argument_length, 0) + 1, textio::kLineColumns)),
          "the argument holds nothing after its length");
}

void check_delivered(const engine::Reader& r, const Command& c) {
  require(!(c.letter >= 'a' && c.letter <= 'z'), "the command letter is upper-cased");
  const auto text = text_of(c);
  require(c.letter != '!', "a comment is never delivered");
  require(c.letter != ' ', "a blank is never a command");
  const std::string_view line = engine::line_as_read(r);
  const std::string_view rest = r.rest;
  require(rest.empty() || (rest.data() >= line.data() && rest.data() + rest.size() == line.data() + line.size()),
          "the rest is the end of the current line");
  require(line.size() <= static_cast<std::size_t>(textio::kLineColumns) && fits(text) && fits(c.argument), "fields hold at most their columns");
  require(textio::is_blank(rest) || rest.front() != ' ', "the rest of the line is left-adjusted");
  require(textio::is_blank(text.view()) || text.at(1) == c.letter, "the command text begins with the letter");
  require(c.line == r.line_number && c.line >= 1, "the command stands on the line read last");
  require(c.column >= 1 && c.column <= textio::kLineColumns, "the command's column lies within the line");
  switch (c.letter) {
    case '+': case '-': case 'N': case 'P':
      check_count(c);
      break;
    case 'F': case '=': case 'R':
      check_text(c);
      break;
    case '>':
      require(std::isfinite(c.target) && std::isfinite(c.tolerance), "a target and a tolerance are finite");
      break;
    default:
      require(textio::trim(text.view()).size() == 1, "the command text of a plain command is its letter");
  }
}

const fuzzing::InputFile& instructions() {
  static const fuzzing::InputFile file("instructions");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::clear_kept_output();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  instructions().set(bytes);
  {
    engine::Output output;
    output.channels = textio::Out{fuzzing::output_sink(), fuzzing::output_sink(), false};
    // The read buffers are kept from input to input, as a run that is lent them keeps them.
    static textio::LineFileMemory memory;
    engine::Reader reader;
    textio::lend_memory(reader.file, memory);
    require(!textio::open_line_file(reader.file, textio::kUnitInstructionFile, instructions().name),
            "an existing instruction file opens");
    Command command;
    for (std::size_t calls = 0;; ++calls) {
      require(calls <= size, "every command delivered consumes a byte of the file");
      if (const textio::RunEnd end = engine::read_command(reader, command, output)) {
        require(*end == 8 || *end == 24 || *end == 59 || *end == 64,
                "the instructions end with stop code 8 or an unreadable > argument");
        break;
      }
      check_delivered(reader, command);
    }
    textio::take_back_memory(reader.file, memory);
  }
  require(instructions().holds(bytes), "the instruction file is unchanged");
  return 0;
}
