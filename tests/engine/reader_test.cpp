#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/random.h"
#include "support/temp_dir.h"
#include "textio/numread.h"
#include "textio/termination.h"

namespace engine {
namespace {

// What one delivered command carries, in the fields of its class; the command text in brackets.
std::string describe(const Command& c) {
  std::ostringstream s;
  s << c.letter;
  std::string built;
  append_command_text(built, c);
  const std::string text(textio::trim(built));
  if (std::string_view("+-NP").find(c.letter) != std::string_view::npos) {
    s << ' ' << c.count;
  } else if (std::string_view("F=R").find(c.letter) != std::string_view::npos) {
    std::string argument;
    if (c.argument_length > 0) textio::append_padded(argument, textio::part(c.argument.view(), 1, c.argument_length));
    s << " '" << argument << "' " << c.argument_length;
    EXPECT_TRUE(textio::is_blank(textio::part(c.argument.view(), std::max(c.argument_length, 0) + 1, 1024)));
  } else if (c.letter == '>') {
    s << ' ' << c.target << (c.integer_mode ? " int " : " real ") << c.tolerance;
  }
  s << " [" << text << ']';
  return s.str();
}

// Delivers the commands of one instruction line, up to the plain command of the sentinel line
// after it (or up to the end of the run).
std::vector<std::string> deliver(const std::string& line) {
  testsupport::TempDir dir;
  const std::string name = dir.write("instr.txt", line + "\n\x01\n");
  Output output;
  output.channels.out_fd = output.channels.err_fd = ::open("/dev/null", O_WRONLY);
  output.channels.stack_trace = false;
  std::vector<std::string> delivered;
  Reader reader;
  if (textio::open_line_file(reader.file, textio::kUnitInstructionFile, name)) {
    delivered.push_back("open failed");
  } else {
    Command command;
    for (int i = 0; i < 2000; ++i) {
      if (RunEnd e = read_command(reader, command, output)) {
        delivered.push_back("end " + std::to_string(*e));
        break;
      }
      if (command.letter == '\x01') break;
      delivered.push_back(describe(command));
    }
  }
  ::close(output.channels.out_fd);
  return delivered;
}

struct Row {
  std::string line;
  std::vector<std::string> commands;
};

TEST(Reader, DeliversTheCommandsOfEachLine) {
  const std::string long_text(1021, 'a');
  const std::vector<Row> rows = {
      {"F/Time =/ B < W >/12.5/0.5/",
       {"F 'Time =' 6 [F/Time =/]", "B [B]", "< [<]", "W [W]", "> 12.5 real 0.5 [>/12.5/0.5/]"}},
      {"N3 +12 ! skip to the value", {"N 3 [N3]", "+ 12 [+12]"}},
      {">/100/2/ =/OK/ r/Bench one/ X",
       {"> 100 int 2 [>/100/2/]", "= 'OK' 2 [=/OK/]", "R 'Bench one' 9 [R/Bench one/]", "X [X]"}},
      {"F:a/b: N", {"F 'a/b' 3 [F:a/b:]", "N 1 [N]"}},
      {"N 3", {"N 1 [N]", "3 [3]"}},
      {"N-3", {"N 1 [N]", "- 3 [-3]"}},
      {"R//", {"R '' 0 [R//]"}},
      {"F/abc", {"F '' -3 []", "A [A]", "B [B]", "C [C]"}},
      {"F /abc/", {"F '' -2 [F]", "/ [/]", "A [A]", "B [B]", "C [C]", "/ [/]"}},
      {"> /1/2/", {"end 24"}},
      // Edges of the reader.
      {"   \t N1", {"\t [\t]", "N 1 [N1]"}},
      {"n007 p12x", {"N 7 [N007]", "P 12 [P12]", "X [X]"}},
      {"N99999999999", {"N 0 [N99999999999]"}},
      {"N2B<W", {"N 2 [N2]", "B [B]", "< [<]", "W [W]"}},
      {"F/a!b/ ! comment", {"F 'a!b' 3 [F/a!b/]"}},
      {"F\tab\t", {"F 'ab' 2 [F\tab\t]"}},
      {"=/ 12/", {"= ' 12' 3 [=/ 12/]"}},
      {"r/Bench/", {"R 'Bench' 5 [R/Bench/]"}},
      {">/100/0.5/ >/100.0/2/ >:1E3:1:",
       {"> 100 int 0.5 [>/100/0.5/]", "> 100 real 2 [>/100.0/2/]", "> 1000 int 1 [>:1E3:1:]"}},
      {">/12.5/0.5", {"end 24"}},
      {">/12.5//", {"end 24"}},
      {">/abc/1/", {"end 59"}},
      {">/1e400/1/", {"end 64"}},
      // The closing delimiter in column 1024; what stands beyond it is cut off with the line.
      {"F/" + long_text + "/ZZZ", {"F '" + long_text + "' 1021 [F/" + long_text + "/]"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(deliver(row.line), row.commands) << "instruction line: " << row.line;
  }
}

TEST(Reader, RepeatedArgumentsReadAsWhenReadAfresh) {
  // One reader keeps the texts of the arguments it read; the other forgets them before each
  // command. Null values (",", "2*") keep the number before them, so the order matters.
  const std::vector<std::string> texts = {"0.001", "  0.001", "0.001 ", "1E3",  "1D3", "1q-2", "-7.",
                                          "+4",    "3000000000", ",",   " , ", "2*",  "2*5", "0.0010"};
  testsupport::TempDir dir;
  std::string lines;
  uint64_t state = 7;
  for (int i = 0; i < 400; ++i) {
    testsupport::advance(state);
    const std::string& target = texts[(state >> 33) % texts.size()];
    const std::string& tolerance = texts[(state >> 45) % texts.size()];
    lines += (i % 3 == 0 ? ">/" : "N1 >/") + target + "/" + tolerance + "/\n";
  }
  const std::string name = dir.write("instr.txt", lines);
  Output output;
  output.channels.out_fd = output.channels.err_fd = ::open("/dev/null", O_WRONLY);
  Reader remembering;
  Reader forgetting;
  ASSERT_FALSE(textio::open_line_file(remembering.file, textio::kUnitInstructionFile, name));
  ASSERT_FALSE(textio::open_line_file(forgetting.file, textio::kUnitInstructionFile, name));
  Command a;
  Command b;
  for (int i = 0; i < 1000; ++i) {
    forgetting.tolerance_memo = {};
    const RunEnd end_a = read_command(remembering, a, output);
    const RunEnd end_b = read_command(forgetting, b, output);
    ASSERT_EQ(end_a, end_b) << "command " << i;
    if (end_a) break;
    ASSERT_EQ(describe(a), describe(b)) << "command " << i;
    ASSERT_EQ(std::bit_cast<uint64_t>(a.target), std::bit_cast<uint64_t>(b.target)) << "command " << i;
    ASSERT_EQ(std::bit_cast<uint64_t>(a.tolerance), std::bit_cast<uint64_t>(b.tolerance)) << "command " << i;
  }
  ::close(output.channels.out_fd);
}

TEST(Reader, CommandTextIsTheCommandAsWritten) {
  // Commands whose delimiters the reader blanks out (among them a blank, the letter itself and
  // a delimiter that never closes), counts and plain letters, in random order: the text of each
  // delivered command is its letter, upper-cased, followed by what the line as read holds after
  // it, whether built or seen where it stands; and the end of the instructions, after blank
  // lines, names the last command read.
  const std::vector<std::string> pieces = {">/12.5/0.5/", ">:1E3:1:", ">x1x.5x", "F/a b/", "f/x", "FF",
                                           "F 1 ", "=|OK|", "R/name/", "n12", "P", "+3", "w", "<", "#",
                                           "! note", "F/never closed"};
  testsupport::TempDir dir;
  std::string lines;
  uint64_t state = 11;
  for (int i = 0; i < 300; ++i) {
    for (int k = 0; k < 4; ++k) {
      testsupport::advance(state);
      lines += pieces[(state >> 33) % pieces.size()] + std::string((state >> 50) % 3, ' ');
    }
    lines += (i % 5 == 0 ? "\n\n   \n" : "\n");
  }
  const std::string name = dir.write("instr.txt", lines);
  Output output;
  output.channels.out_fd = output.channels.err_fd = ::open("/dev/null", O_WRONLY);
  Reader reader;
  ASSERT_FALSE(textio::open_line_file(reader.file, textio::kUnitInstructionFile, name));
  Command command;
  for (int i = 0; i < 3000; ++i) {
    std::string text_before;
    append_command_text(text_before, command);
    const RunEnd end = read_command(reader, command, output);
    std::string text;
    append_command_text(text, command);
    std::string spare;
    EXPECT_EQ(command_text(command, spare), text) << "the text as a view is the text as built, command " << i;
    if (end) {
      EXPECT_EQ(text, text_before) << "the end names the last command";
      break;
    }
    if (text.empty()) continue;  // a text argument without its closing delimiter names nothing
    const std::string_view as_read = line_as_read(reader).substr(static_cast<std::size_t>(command.column - 1));
    EXPECT_EQ(text.substr(1), as_read.substr(1, text.size() - 1)) << "command " << i << " in " << line_as_read(reader);
    EXPECT_EQ(text[0], command.letter);
  }
  ::close(output.channels.out_fd);
}

TEST(Reader, CountDigitsReadAsAnInteger) {
  // The count of + - N P is what reading its digits as an integer stores; a reading that
  // fails stores 0, and a letter without digits keeps the count before it.
  uint64_t state = 3;
  std::string line = "N5 ";
  std::vector<std::string> expected = {"N 5 [N5]"};
  int32_t count = 5;
  for (int i = 0; i < 300; ++i) {
    testsupport::advance(state);
    std::string digits = std::to_string(state >> (state % 64));
    digits = std::string(static_cast<std::size_t>(state % 3), '0') + digits.substr(0, 1 + (state >> 8) % 12);
    if (i % 7 == 0) digits.clear();
    static_cast<void>(textio::read_int(digits, count));
    const char letter = "+-NP"[i % 4];
    line += std::string(1, letter) + digits + (i % 20 == 19 ? "\n" : " ");
    expected.push_back(std::string(1, letter) + " " + std::to_string(count) + " [" + letter + digits + "]");
  }
  EXPECT_EQ(deliver(line), expected);
}

TEST(Reader, EndOfInstructionsNamesTheLastComment) {
  testsupport::TempDir dir;
  const std::string name = dir.write("instr.txt", "N1\n\n   \n! last line\n");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  Output output;
  output.channels.out_fd = out[1];
  output.channels.err_fd = ::open("/dev/null", O_WRONLY);
  Reader reader;
  ASSERT_FALSE(textio::open_line_file(reader.file, textio::kUnitInstructionFile, name));
  Command command;
  ASSERT_FALSE(read_command(reader, command, output));
  EXPECT_EQ(read_command(reader, command, output), RunEnd(8));
  ::close(out[1]);
  char buf[200];
  const auto n = ::read(out[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            " Error executing ! last line - End of Instruction Stream\n");
  ::close(out[0]);
  ::close(output.channels.err_fd);
}

}  // namespace
}  // namespace engine
