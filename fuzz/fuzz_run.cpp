// A whole run on an arbitrary pair of files.
//
// The input is split at the first "\n~~~~\n": the bytes before it are the test file, those after
// it the instruction file; without the separator all of it is the instruction file and the test
// file is empty. Both are files that exist in a private folder, so no open fails and no file is
// created.
// The run must end with 0, 8 or the condition of an unreadable > argument (24, 59, 64), and
// leave both files as they were.
//
// The same pair is then taken through the command loop one command at a time, dispatched as the
// run driver does, to see the state between commands: POS within 0 to 1025, LINENO never
// negative, NUM never below -1 (only P before the first line leaves -1), no count negative, the
// marked field within the line. That walk must end as the run did.
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/engine.h"
#include "inputfile.h"
#include "require.h"
#include "textio/termination.h"

namespace {

using fuzzing::require;
using engine::Module;
using engine::VSTATE;
using textio::RunEnd;

constexpr std::string_view kSeparator = "\n~~~~\n";

const fuzzing::InputFile& test_file() {
  static const fuzzing::InputFile file("test");
  return file;
}

const fuzzing::InputFile& instruction_file() {
  static const fuzzing::InputFile file("instructions");
  return file;
}

int dev_null() {
  static const int fd = ::open("/dev/null", O_WRONLY);
  return fd;
}

bool is_specified_end(int status) {
  return status == 0 || status == 8 || status == 24 || status == 59 || status == 64;
}

// One command, as the run driver's dispatch executes it; X ends the walk as the tally would.
RunEnd execute(Module& m, VSTATE& v) {
  switch (v.CMD) {
    case 'N': return engine::nextline(m, v, v.NUM);
    case 'P': return engine::prevline(m, v, v.NUM);
    case '+': engine::move_right(v); break;
    case '-': engine::move_left(v); break;
    case 'W': engine::to_blank(v); break;
    case 'B': engine::past_blanks(v); break;
    case '#': engine::to_number(v); break;
    case 'F': return engine::find_text(m, v);
    case '<': engine::mark(m, v); break;
    case '>': return engine::check_number(m, v);
    case '=': return engine::check_text(m, v);
    case '?': return engine::show_field(m, v);
    case 'R':
      textio::assign(v.NAME, v.TSTRING.view());
      return engine::report1(m, v);
    case 'X': return 0;
    default: break;
  }
  return textio::kGoOn;
}

void check_state(const Module& m, const VSTATE& v) {
  require(v.POS >= 0 && v.POS <= 1025, "POS is within 0 to 1025");
  require(v.LINENO >= 0, "LINENO is never negative");
  require(v.NUM >= -1, "NUM is never below -1");
  require(v.NPASS >= 0 && v.NFAIL >= 0 && v.NBPASS >= 0 && v.NBFAIL >= 0, "no count is negative");
  require(v.LINE.bytes.size() <= 1024 && v.NAME.bytes.size() <= 32, "fields hold at most their columns");
  require(engine::marked_field(m, v).length() <= 1024, "the marked field lies within the line");
}

// The command loop one command at a time; returns how the run ended.
int walk(std::size_t instruction_bytes) {
  Module m;
  m.out = textio::Out{dev_null(), dev_null(), false};
  textio::assign(m.TESTFILE, test_file().name);
  textio::assign(m.INSTRUCTIONFILE, instruction_file().name);
  require(!textio::open_line_file(m.testfile, textio::kUnitTestFile, m.TESTFILE.view()), "the test file opens");
  require(!textio::open_line_file(m.instructions, textio::kUnitInstructionFile, m.INSTRUCTIONFILE.view()),
          "the instruction file opens");
  VSTATE v;
  for (std::size_t commands = 0;; ++commands) {
    require(commands <= instruction_bytes, "every command consumes a byte of the instruction file");
    if (const RunEnd end = engine::getcmd(m, v)) return *end;
    check_state(m, v);
    if (const RunEnd end = execute(m, v)) return *end;
    check_state(m, v);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kSeparator);
  const std::string_view test = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
  const std::string_view instructions =
      split == std::string_view::npos ? input : input.substr(split + kSeparator.size());
  test_file().set(test);
  instruction_file().set(instructions);

  const std::string_view args[] = {test_file().name, instruction_file().name};
  const int status = engine::run(args, textio::Out{dev_null(), dev_null(), false});
  require(is_specified_end(status), "a run ends with 0, 8, 24, 59 or 64");
  require(test_file().holds(test) && instruction_file().holds(instructions), "a run changes neither file");

  require(walk(instructions.size()) == status, "the walk ends as the run did");
  require(test_file().holds(test) && instruction_file().holds(instructions), "the walk changes neither file");
  return 0;
}
