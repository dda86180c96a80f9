// The events of a watched run: what the observer is told after each command and at the end.
#include "engine/events.h"

#include <algorithm>

namespace engine {
namespace {

CommandSite site_of(const Module& m, const VSTATE& v) {
  CommandSite site;
  site.line = m.instruction_line;
  site.letter = v.CMD;
  site.column = v.CMD == ' ' ? 0 : m.command_column;
  site.text = textio::trim(v.CMDTEXT.view());
  return site;
}

// A part of the instruction line as read: `length` bytes from `column` (-1: no such part).
std::string_view line_part(const Module& m, int32_t column, int32_t length) {
  if (length < 0 || column < 1) return {};
  const std::string_view line = m.line_as_read;
  const auto from = std::min(static_cast<std::size_t>(column - 1), line.size());
  return line.substr(from, static_cast<std::size_t>(length));
}

ArgumentView argument_of(const Module& m, const VSTATE& v) {
  ArgumentView a;
  switch (v.CMD) {
    case 'F': case '=': case 'R':
      a.length = v.TLEN;
      a.text = std::string_view(v.TSTRING.bytes).substr(0, static_cast<std::size_t>(std::max(v.TLEN, 0)));
      break;
    case '+': case '-': case 'N': case 'P':
      a.count = v.NUM;
      break;
    case '>':
      a.target_text = line_part(m, m.target_column, m.target_length);
      a.tolerance_text = line_part(m, m.tolerance_column, m.tolerance_length);
      a.target = v.TVALUE;
      a.tolerance = v.TOL;
      a.integer_mode = v.INTMODE;
      break;
    default:
      break;
  }
  return a;
}

CursorView cursor_of(const Module& m, const VSTATE& v) {
  CursorView c;
  c.line_number = v.LINENO;
  c.column = v.POS;
  c.line = v.LINE.bytes;
  c.mark_line = m.MARKLINE;
  c.mark_column = m.MARKPOS;
  c.field = marked_field(m, v).bytes;
  return c;
}

}  // namespace

Before before_command(const VSTATE& v) {
  return Before{v.LINENO, v.POS, v.NPASS, v.NFAIL, v.NBPASS, v.NBFAIL};
}

void tell_command(const Module& m, const VSTATE& v, const Before& before) {
  if (m.observer == nullptr || !m.observer->command_done) return;
  CommandEvent e;
  e.site = site_of(m, v);
  e.argument = argument_of(m, v);
  e.line_before = before.line;
  e.column_before = before.column;
  e.cursor = cursor_of(m, v);
  if (v.CMD == '>' || v.CMD == '=') {
    e.check.kind = v.CMD == '>' ? CheckResult::Kind::kNumber : CheckResult::Kind::kText;
    e.check.passed = v.NPASS > before.passes;
    if (v.CMD == '>') {
      e.check.value = m.VALUE;
      e.check.value_from_field = m.value_from_field;
    }
  }
  if (v.CMD == 'R') {
    ReportResult& r = e.report;
    r.outcome = v.NBFAIL > before.benchmarks_failed   ? ReportResult::Outcome::kFailed
                : v.NBPASS > before.benchmarks_passed ? ReportResult::Outcome::kPassed
                                                      : ReportResult::Outcome::kNoTests;
    r.name = textio::trim(v.NAME.view());
    r.passes = before.passes;
    r.fails = before.fails;
  }
  e.benchmark_passes = v.NPASS;
  e.benchmark_fails = v.NFAIL;
  m.observer->command_done(e);
}

void tell_end(const Module& m, const VSTATE& v, const Before& before, int status) {
  if (m.observer == nullptr || !m.observer->run_ended) return;
  EndEvent e;
  e.status = status;
  if (m.end_status == status) {
    e.kind = m.end_kind;
  } else {
    // A write was refused on the way (condition 38).
    e.kind = EndKind::kUnhandledFailure;
  }
  if (e.kind == EndKind::kUnhandledFailure || e.kind == EndKind::kOpenFailed) e.condition = status;
  const bool commands_began = e.kind != EndKind::kUsage && e.kind != EndKind::kOpenFailed;
  if (commands_began) {
    e.site = site_of(m, v);
    e.argument = argument_of(m, v);
    e.line_before = before.line;
    e.column_before = before.column;
    e.cursor = cursor_of(m, v);
    e.benchmark_passes = v.NPASS;
    e.benchmark_fails = v.NFAIL;
  }
  if (e.kind == EndKind::kErrorStop) {
    e.message = textio::trim(m.end_message);
    if (v.CMD == 'F') e.lines_searched = v.LINENO - before.line;
  }
  if (e.kind == EndKind::kUnhandledFailure && m.end_status == status) {
    e.unread_text = m.unread_text;
    e.unread_column = m.unread_column;
    e.delimiter_missing = m.delimiter_missing;
  }
  m.observer->run_ended(e);
}

}  // namespace engine
