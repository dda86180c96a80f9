// The run driver: argument check, the two opens, the banner, the command loop and the tally.
#include <cfenv>

#include "engine/kxvalidator.h"
#include "textio/outline.h"
#include "textio/termination.h"

namespace kxvalidator {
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

RunEnd open_file(Module& m, textio::LineFile& file, int unit, const Field<260>& name) {
  if (auto failed = textio::open_line_file(file, unit, name.view())) {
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

RunEnd tally(const Module& m, const VSTATE& v) {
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

RunEnd run_checked(std::span<const std::string_view> args, const textio::Out& out) {
  if (args.size() != 2) return usage(out);
  std::fesetround(FE_TONEAREST);

  Module m;
  m.out = out;
  textio::assign(m.TESTFILE, args[0]);
  if (RunEnd e = open_file(m, m.testfile, textio::kUnitTestFile, m.TESTFILE)) return e;
  textio::assign(m.INSTRUCTIONFILE, args[1]);
  if (RunEnd e = open_file(m, m.instructions, textio::kUnitInstructionFile, m.INSTRUCTIONFILE)) return e;
  if (RunEnd e = banner(m)) return e;

  VSTATE v;
  v.NPASS = v.NFAIL = v.NBPASS = v.NBFAIL = 0;
  v.LINENO = 0;
  v.POS = 0;
  v.NAME.bytes.clear();
  for (;;) {
    if (RunEnd e = getcmd(m, v)) return e;
    if (RunEnd e = dispatch(m, v)) return e;
  }
}

}  // namespace

int run(std::span<const std::string_view> args, const textio::Out& out) {
  // Every way of ending comes back here as a status; the files close as the module goes.
  return run_checked(args, out).value_or(0);
}

}  // namespace kxvalidator
