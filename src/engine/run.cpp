// The run: argument check, the two opens, the banner, the command loop with its dispatcher, and
// the tally.
#include <algorithm>
#include <cfenv>

#include "engine/engine.h"
#include "engine/events.h"
#include "textio/inlining.h"
#include "textio/outline.h"
#include "textio/termination.h"

namespace engine {
namespace {

constexpr std::string_view kTitle = "Vantorel Benchmark Validator";
constexpr std::string_view kOwnership = "Copyright (C) 2026 The KXValid Authors. All rights reserved.";

RunEnd usage(Output& output) {
  output.ending.kind = EndKind::kUsage;
  output.ending.status = 0;
  if (RunEnd e = textio::write_line(output.channels, "KXValid needs 2 arguments")) return e;
  if (RunEnd e = textio::write_line(output.channels, "KXValid file-to-be-checked  instruction-file")) return e;
  return textio::plain_stop();
}

// Opens the name, or reads the descriptor lent for it (lent >= 0).
RunEnd open_file(Output& output, textio::LineFile& file, int unit, TextView name, int lent, bool never_create) {
  auto failed = lent >= 0 ? textio::read_lent_descriptor(file, unit, lent, name)
                          : textio::open_line_file(file, unit, name, never_create);
  if (failed) {
    output.ending.kind = EndKind::kOpenFailed;
    output.ending.status = textio::exit_status(failed->condition);
    return textio::unhandled_failure(output.channels, failed->condition, unit, failed->path, failed->os_errno);
  }
  return textio::kGoOn;
}

// A name as the run knows it: the argument's first 260 columns, blanks after them.
TextView name_field(std::string_view arg) {
  const std::string_view kept = arg.substr(0, static_cast<std::size_t>(textio::kPathColumns));
  return TextView(kept, textio::kPathColumns - static_cast<int32_t>(kept.size()));
}

RunEnd banner(Output& output, TextView test_name, TextView instruction_name) {
  const textio::Out& out = output.channels;
  std::string& line = output.line;
  if (RunEnd e = textio::write_line(out, kTitle)) return e;
  if (RunEnd e = textio::write_line(out, kOwnership)) return e;
  if (RunEnd e = textio::write_line(out, "")) return e;
  line = "Test File        : ";
  line += textio::trim(test_name);
  if (RunEnd e = textio::finish_line(out, line)) return e;
  line = "Instruction File : ";
  line += textio::trim(instruction_name);
  if (RunEnd e = textio::finish_line(out, line)) return e;
  return textio::write_line(out, "");
}

// The error stop of a move by whole lines that failed.
RunEnd stop_unless_done(Run& run, LineMove move) {
  if (move.done()) return textio::kGoOn;
  run.output.ending.line_status = move.status;
  return error_stop(run.output, run.command, move.stop);
}

// The plain loop of a run that no tool watches. It is flattened: the steps every command takes
// are compiled into the loop, which saves a call and its spills on each of them (about a fifth of
// the work of a check). What is rare or ends a run is marked noinline and stays out of it.
[[gnu::flatten]] RunEnd command_loop(Run& run) {
  for (;;) {
    if (RunEnd e = read_command(run.reader, run.command, run.output)) return e;
    if (RunEnd e = dispatch(run)) return e;
  }
}

// The same loop, telling the observer of each command and of the end.
int watched_command_loop(Run& run) {
  for (;;) {
    if (RunEnd e = watched_step(run)) return *e;
  }
}

}  // namespace

RunEnd watched_step(Run& run) {
  // Reading a command moves neither the cursor nor the counts.
  const Before before = before_command(run);
  RunEnd end = read_command(run.reader, run.command, run.output);
  if (!end) {
    end = dispatch(run);
    // A command that ends the run is told in the end event; only X is also a command done.
    if (!end || (run.command.letter == 'X' && *end == 0)) tell_command(run, before);
  }
  if (end) tell_end(run, before, *end);
  return end;
}

RunEnd start(Run& run, std::span<const std::string_view> args, const RunOptions& options) {
  if (args.size() != 2) return usage(run.output);
  std::fesetround(FE_TONEAREST);
  const TextView test_name = name_field(args[0]);
  const TextView instruction_name = name_field(args[1]);
  const LentFiles lent = options.lent_files != nullptr ? *options.lent_files : LentFiles{};
  const bool never_create = options.never_create_missing_files;
  if (RunEnd e = open_file(run.output, run.test_file, textio::kUnitTestFile, test_name, lent.test_file,
                           never_create)) {
    return e;
  }
  if (RunEnd e = open_file(run.output, run.reader.file, textio::kUnitInstructionFile, instruction_name,
                           lent.instruction_file, never_create)) {
    return e;
  }
  return banner(run.output, test_name, instruction_name);
}

KXVALID_RARE [[gnu::cold]] RunEnd finish(Output& output, const Tally& tally) {
  using textio::int_slot;
  using textio::kCountColumns;
  output.ending.kind = EndKind::kFinished;
  output.ending.status = 0;
  std::string& line = output.line;
  line = "Finished Testing";
  line += int_slot(tally.benchmarks_passed + tally.benchmarks_failed, kCountColumns);
  line += " benchmarks -";
  line += int_slot(tally.benchmarks_passed, kCountColumns);
  line += " passed, and";
  line += int_slot(tally.benchmarks_failed, kCountColumns);
  line += " failed";
  if (RunEnd e = textio::finish_line(output.channels, line)) return e;
  return textio::normal_end();
}

RunEnd dispatch(Run& run) {
  Command& c = run.command;
  Cursor& cursor = run.cursor;
  switch (c.letter) {
    case 'N': return stop_unless_done(run, next_lines(run.test_file, cursor, c.count));
    case 'P':
      // P goes back at most to line 1; the count keeps that bound for a later count without digits.
      c.count = static_cast<int32_t>(std::min<int64_t>(c.count, cursor.line_number - 1));
      return stop_unless_done(run, previous_lines(run.test_file, cursor, c.count));
    case '+': move_right(cursor, c.count); break;
    case '-': move_left(cursor, c.count); break;
    case 'W': to_blank(cursor); break;
    case 'B': past_blanks(cursor); break;
    case '#': to_number(cursor); break;
    case 'F': return stop_unless_done(run, find_text(run.test_file, cursor, c.argument.view(), c.argument_length));
    case '<': run.mark = Mark{cursor.line_number, cursor.column}; break;
    case '>': return check_number(run.output, c, cursor, run.mark, run.last_value, run.tally);
    case '=': return check_text(run.output, c, cursor, run.mark, run.tally);
    case '?': return show_field(run.output, cursor, run.mark);
    case 'R': return report(run.output, c.argument.view(), run.tally);
    case 'X': return finish(run.output, run.tally);
    default: break;  // any other character is passed over
  }
  return textio::kGoOn;
}

namespace {

// The line storage of a run and the one kept, one pair at a time.
template <typename Visit>
void each_kept_line(Run& run, RunMemory& kept, Visit visit) {
  visit(run.output.line, kept.output_line);
  visit(run.reader.lines[0].bytes, kept.instruction_lines[0]);
  visit(run.reader.lines[1].bytes, kept.instruction_lines[1]);
  visit(run.cursor.line.bytes, kept.test_line);
}

}  // namespace

void lend_run_memory(Run& run, RunMemory& kept) {
  textio::lend_memory(run.test_file, kept.test_file);
  textio::lend_memory(run.reader.file, kept.instruction_file);
  each_kept_line(run, kept, [](std::string& in_run, std::string& in_kept) {
    in_run.swap(in_kept);
    in_run.clear();
  });
}

void take_back_run_memory(Run& run, RunMemory& kept) {
  textio::take_back_memory(run.test_file, kept.test_file);
  textio::take_back_memory(run.reader.file, kept.instruction_file);
  each_kept_line(run, kept, [](std::string& in_run, std::string& in_kept) { in_kept.swap(in_run); });
}

namespace {

// Lends the kept memory, if any, to the run, and takes it back when the run ends (before the
// files close).
class Lending {
 public:
  Lending(Run& run, RunMemory* kept) : run_(run), kept_(kept) {
    if (kept_ != nullptr) lend_run_memory(run_, *kept_);
  }
  ~Lending() {
    if (kept_ != nullptr) take_back_run_memory(run_, *kept_);
  }
  Lending(const Lending&) = delete;
  Lending& operator=(const Lending&) = delete;

 private:
  Run& run_;
  RunMemory* kept_;
};

}  // namespace

int run(std::span<const std::string_view> args, const textio::Out& out, const RunOptions& options) {
  // Every way of ending comes back here as a status; the files close as the run goes.
  Run r;
  r.output.channels = out;
  r.observer = options.observer;
  const Lending lending(r, options.kept_memory);
  if (RunEnd e = start(r, args, options)) {
    tell_end(r, Before{}, *e);
    return *e;
  }
  if (r.observer != nullptr) return watched_command_loop(r);
  return command_loop(r).value_or(0);
}

}  // namespace engine
