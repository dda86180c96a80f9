// The events of a watched run: what the observer is told after each command and at the end.
#include "engine/events.h"

#include <algorithm>

namespace engine {
namespace {

// The site of the command; its text is a view of the instruction line where it can be, else
// built into `spare`, which must outlive the event.
CommandSite site_of(const Command& c, std::string& spare) {
  CommandSite site;
  site.line = c.line;
  site.letter = c.letter;
  site.column = c.letter == ' ' ? 0 : c.column;
  const std::string_view text = command_text(c, spare);
  // Seldom anything to cut: only a text that runs to the end of its line can end in a blank.
  site.text = text.empty() || text.back() != textio::kBlank ? text : textio::trim(text);
  return site;
}

// A part of the instruction line as read (none when its length is negative).
std::string_view as_read(const Reader& r, LinePart part) {
  if (part.length < 0 || part.column < 1) return {};
  const std::string_view line = line_as_read(r);
  const auto from = std::min(static_cast<std::size_t>(part.column - 1), line.size());
  return line.substr(from, static_cast<std::size_t>(part.length));
}

ArgumentView argument_of(const Run& run) {
  const Command& c = run.command;
  ArgumentView a;
  switch (c.letter) {
    case 'F': case '=': case 'R':
      a.length = c.argument_length;
      a.text = std::string_view(c.argument.bytes).substr(0, static_cast<std::size_t>(std::max(c.argument_length, 0)));
      break;
    case '+': case '-': case 'N': case 'P':
      a.count = c.count;
      break;
    case '>':
      a.target_text = as_read(run.reader, c.target_part);
      a.tolerance_text = as_read(run.reader, c.tolerance_part);
      a.target = c.target;
      a.tolerance = c.tolerance;
      a.integer_mode = c.integer_mode;
      break;
    default:
      break;
  }
  return a;
}

CursorView cursor_of(const Run& run) {
  CursorView c;
  c.line_number = run.cursor.line_number;
  c.column = run.cursor.column;
  c.line = run.cursor.line.bytes;
  c.mark_line = run.mark.line;
  c.mark_column = run.mark.column;
  c.field = marked_field(run.mark, run.cursor).bytes;
  return c;
}

}  // namespace

Before before_command(const Run& run) { return Before{run.cursor.line_number, run.cursor.column, run.tally}; }

void tell_command(Run& run, const Before& before) {
  if (run.observer == nullptr || !run.observer->command_done) return;
  const char letter = run.command.letter;
  const Tally& tally = run.tally;
  // Built in place: an event is told after every command.
  CommandEvent e{.site = site_of(run.command, run.event_text),
                 .argument = argument_of(run),
                 .line_before = before.line,
                 .column_before = before.column,
                 .cursor = cursor_of(run),
                 .check = {},
                 .report = {},
                 .benchmark_passes = tally.passes,
                 .benchmark_fails = tally.fails};
  if (letter == '>' || letter == '=') {
    e.check.kind = letter == '>' ? CheckResult::Kind::kNumber : CheckResult::Kind::kText;
    e.check.passed = tally.passes > before.tally.passes;
    if (letter == '>') {
      e.check.value = run.last_value.value;
      e.check.value_from_field = run.last_value.from_field;
    }
  }
  if (letter == 'R') {
    ReportResult& r = e.report;
    r.outcome = tally.benchmarks_failed > before.tally.benchmarks_failed   ? ReportResult::Outcome::kFailed
                : tally.benchmarks_passed > before.tally.benchmarks_passed ? ReportResult::Outcome::kPassed
                                                                           : ReportResult::Outcome::kNoTests;
    const std::string_view argument = run.command.argument.bytes;
    r.name = textio::trim(TextView(argument.substr(0, std::min<std::size_t>(argument.size(), textio::kNameColumns))));
    r.passes = before.tally.passes;
    r.fails = before.tally.fails;
  }
  run.observer->command_done(e);
}

void tell_end(Run& run, const Before& before, int status) {
  if (run.observer == nullptr || !run.observer->run_ended) return;
  const Ending& ending = run.output.ending;
  EndEvent e;
  e.status = status;
  // Another status than the one noted: a write was refused on the way (condition 38).
  const bool as_noted = ending.status == status;
  e.kind = as_noted ? ending.kind : EndKind::kUnhandledFailure;
  if (e.kind == EndKind::kUnhandledFailure || e.kind == EndKind::kOpenFailed) e.condition = status;
  if (e.kind != EndKind::kUsage && e.kind != EndKind::kOpenFailed) {
    e.site = site_of(run.command, run.event_text);
    e.argument = argument_of(run);
    e.line_before = before.line;
    e.column_before = before.column;
    e.cursor = cursor_of(run);
    e.benchmark_passes = run.tally.passes;
    e.benchmark_fails = run.tally.fails;
  }
  if (e.kind == EndKind::kErrorStop) {
    e.reason = ending.reason;
    e.line_status = ending.line_status;
    e.message = ending.message;
    if (run.command.letter == 'F') e.lines_searched = run.cursor.line_number - before.line;
  }
  if (e.kind == EndKind::kUnhandledFailure && as_noted) {
    e.unread_text = ending.unread_text;
    e.unread_column = ending.unread_column;
    e.delimiter_missing = ending.delimiter_missing;
  }
  run.observer->run_ended(e);
}

}  // namespace engine
