// A whole run on an arbitrary pair of files.
//
// The input is split at the first "\n~~~~\n": the bytes before it are the test file, those after
// it the instruction file; without the separator all of it is the instruction file and the test
// file is empty. Both are files that exist in a private folder, so no open fails and no file is
// created; each run is lent descriptors open on them for reading (engine::LentFiles).
// The run must end with 0, 8 or the condition of an unreadable > argument (24, 59, 64), and
// leave both files as they were.
//
// The same pair is then taken through the command loop one command at a time, watched by an
// observer, through the program's own dispatcher and the steps of its watched runs, to see the
// state between commands: the cursor column within 0 to 1025, the line number never negative,
// the count never below -1 (only P before the first line leaves -1), no tally count negative, the
// marked field within the line. Every command event must name a site in the instructions with
// its cursor within the line, and the walk must end as the run did, with one end event that
// tells its status. (One walk serves both: it reads and carries out each command once, where a
// walk and a watched run of their own took every command twice more than the run.)
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/engine.h"
#include "inputfile.h"
#include "kept_output.h"
#include "require.h"
#include "textio/termination.h"

namespace {

using fuzzing::require;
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

// The read buffers of both files and the lines a run holds, kept from input to input rather than
// allocated by every run.
engine::RunMemory& kept_memory() {
  static engine::RunMemory memory;
  return memory;
}

// The descriptors every run reads instead of opening the names.
const engine::LentFiles& lent_files() {
  static const engine::LentFiles files{test_file().reading_fd, instruction_file().reading_fd};
  return files;
}

// How every run is set up: the kept buffers and the lent descriptors.
engine::RunOptions run_options() {
  engine::RunOptions options;
  options.kept_memory = &kept_memory();
  options.lent_files = &lent_files();
  return options;
}

bool is_specified_end(int status) {
  return status == 0 || status == 8 || status == 24 || status == 59 || status == 64;
}

void check_state(const engine::Run& run) {
  const engine::Cursor& cursor = run.cursor;
  const engine::Tally& tally = run.tally;
  require(cursor.column >= 0 && cursor.column <= engine::kPastEnd, "the cursor column is within 0 to 1025");
  require(cursor.line_number >= 0, "the line number is never negative");
  require(run.command.count >= -1, "the count is never below -1");
  require(tally.passes >= 0 && tally.fails >= 0 && tally.benchmarks_passed >= 0 && tally.benchmarks_failed >= 0,
          "no count is negative");
  require(cursor.line.bytes.size() <= static_cast<std::size_t>(textio::kLineColumns),
          "the line holds at most its columns");
  require(engine::marked_field(run.mark, cursor).length() <= textio::kLineColumns,
          "the marked field lies within the line");
}

// Checks what an observer is told: every command event names its site and a cursor within its
// line, and the run ends with one end event that tells its status.
struct Watch {
  engine::Observer observer;
  int ends = 0;
  int told_status = -1;

  Watch() {
    observer.command_done = [](const engine::CommandEvent& e) {
      require(e.site.line >= 1 && e.site.column >= 1 && e.site.letter != ' ', "a command event names its site");
      require(e.cursor.column >= 0 && e.cursor.column <= engine::kPastEnd, "the cursor of an event is within its line");
      require(e.argument.count >= -1, "the count of an event is never below -1");
    };
    observer.run_ended = [this](const engine::EndEvent& e) {
      ++ends;
      told_status = e.status;
    };
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

// The command loop one watched command at a time, the state checked between them; returns how
// the run ended.
int walk(std::span<const std::string_view> args, std::size_t instruction_bytes, const engine::Observer& observer) {
  engine::Run run;
  run.output.channels = textio::Out{fuzzing::output_sink(), fuzzing::output_sink(), false};
  run.observer = &observer;
  engine::lend_run_memory(run, kept_memory());
  require(!engine::start(run, args, run_options()), "both files open");
  check_state(run);
  RunEnd end;
  for (std::size_t commands = 0; !end; ++commands) {
    require(commands <= instruction_bytes, "every command consumes a byte of the instruction file");
    end = engine::watched_step(run);
    if (!end) check_state(run);
  }
  engine::take_back_run_memory(run, kept_memory());
  return *end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::clear_kept_output();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kSeparator);
  const std::string_view test = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
  const std::string_view instructions =
      split == std::string_view::npos ? input : input.substr(split + kSeparator.size());
  test_file().set(test);
  instruction_file().set(instructions);

  const std::string_view args[] = {test_file().name, instruction_file().name};
  const int status =
      engine::run(args, textio::Out{fuzzing::output_sink(), fuzzing::output_sink(), false}, run_options());
  require(is_specified_end(status), "a run ends with 0, 8, 24, 59 or 64");
  require(test_file().holds(test) && instruction_file().holds(instructions), "a run changes neither file");

  Watch watch;
  require(walk(args, instructions.size(), watch.observer) == status, "the walk ends as the run did");
  require(watch.ends == 1 && watch.told_status == status, "the walk's end is told once, with its status");
  require(test_file().holds(test) && instruction_file().holds(instructions), "the walk changes neither file");
  return 0;
}
