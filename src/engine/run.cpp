// The run driver: argument check, the two opens, the banner, the command loop and the tally.
#include <cfenv>

#include "engine/engine.h"
#include "engine/events.h"
#include "textio/outline.h"
#include "textio/termination.h"

namespace engine {
namespace {

using textio::kBreak;
using textio::kI4;
using textio::kT;

constexpr std::string_view kTitle = "Vantorel Benchmark Validator";
constexpr std::string_view kOwnership = "Copyright (C) 2026 The KXValid Authors. All rights reserved.";

RunEnd usage(const textio::Out& out) {
  if (RunEnd e = textio::write_fixed(out, {kT}, {"KXValid needs 2 arguments"})) return e;
  if (RunEnd e = textio::write_fixed(out, {kT}, {"KXValid file-to-be-checked  instruction-file"})) return e;
  return textio::plain_stop();
}

RunEnd open_file(Module& m, textio::LineFile& file, int unit, const Field<260>& name, bool read_only) {
  if (auto failed = textio::open_line_file(file, unit, name.view(), read_only)) {
    m.end_kind = EndKind::kOpenFailed;
    m.end_status = failed->condition;
    return textio::unhandled_failure(m.out, failed->condition, unit, failed->path, failed->os_errno);
  }
  return textio::kGoOn;
}

RunEnd banner(const Module& m) {
  const std::string test_line = "Test File        : " + std::string(textio::trim(m.TESTFILE.view()));
  const std::string instr_line = "Instruction File : " + std::string(textio::trim(m.INSTRUCTIONFILE.view()));
  if (RunEnd e = textio::write_fixed(m.out, {kT}, {kTitle})) return e;
  if (RunEnd e = textio::write_fixed(m.out, {kT}, {kOwnership})) return e;
  if (RunEnd e = textio::write_fixed(m.out, {kBreak, kT}, {test_line})) return e;
  return textio::write_fixed(m.out, {kT, kBreak}, {instr_line});
}

RunEnd tally(Module& m, const VSTATE& v) {
  m.end_kind = EndKind::kFinished;
  m.end_status = 0;
  if (RunEnd e = textio::write_fixed(m.out, {kT, kI4, kT, kI4, kT, kI4, kT},
                                     {"Finished Testing", v.NBPASS + v.NBFAIL, " benchmarks -", v.NBPASS,
                                      " passed, and", v.NBFAIL, " failed"})) {
    return e;
  }
  return textio::normal_end();
}

// Executes one command; X ends the run with the tally, any unknown character is skipped.
RunEnd dispatch(Module& m, VSTATE& v) {
  switch (v.CMD) {
    case 'N': return nextline(m, v, v.NUM);
    case 'P': return prevline(m, v, v.NUM);
    case '+': move_right(v); break;
    case '-': move_left(v); break;
    case 'W': to_blank(v); break;
    case 'B': past_blanks(v); break;
    case '#': to_number(v); break;
    case 'F': return find_text(m, v);
    case '<': mark(m, v); break;
    case '>': return check_number(m, v);
    case '=': return check_text(m, v);
    case '?': return show_field(m, v);
    case 'R':
      textio::assign(v.NAME, v.TSTRING.view());
      return report1(m, v);
    case 'X': return tally(m, v);
    default: break;
  }
  return textio::kGoOn;
}

// The opens and the banner; the caller's Module then holds the two open files.
RunEnd start(Module& m, std::span<const std::string_view> args, bool read_only) {
  if (args.size() != 2) {
    m.end_kind = EndKind::kUsage;
    m.end_status = 0;
    return usage(m.out);
  }
  std::fesetround(FE_TONEAREST);
  textio::assign(m.TESTFILE, args[0]);
  if (RunEnd e = open_file(m, m.testfile, textio::kUnitTestFile, m.TESTFILE, read_only)) return e;
  textio::assign(m.INSTRUCTIONFILE, args[1]);
  if (RunEnd e = open_file(m, m.instructions, textio::kUnitInstructionFile, m.INSTRUCTIONFILE, read_only)) return e;
  return banner(m);
}

RunEnd command_loop(Module& m, VSTATE& v) {
  for (;;) {
    if (RunEnd e = getcmd(m, v)) return e;
    if (RunEnd e = dispatch(m, v)) return e;
  }
}

// The same loop telling the observer of each command and of the end.
int watched_command_loop(Module& m, VSTATE& v) {
  for (;;) {
    Before before = before_command(v);
    RunEnd end = getcmd(m, v);
    if (!end) {
      before = before_command(v);
      end = dispatch(m, v);
      if (!end || (v.CMD == 'X' && *end == 0)) tell_command(m, v, before);
    }
    if (end) {
      tell_end(m, v, before, *end);
      return *end;
    }
  }
}

}  // namespace

int run(std::span<const std::string_view> args, const textio::Out& out, const RunOptions& options) {
  // Every way of ending comes back here as a status; the files close as the module goes.
  Module m;
  m.out = out;
  m.observer = options.observer;
  VSTATE v;
  if (RunEnd e = start(m, args, options.open_read_only)) {
    tell_end(m, v, Before{}, *e);
    return *e;
  }
  if (m.observer != nullptr) return watched_command_loop(m, v);
  return command_loop(m, v).value_or(0);
}

}  // namespace engine
