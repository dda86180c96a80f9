// Turns the engine's events into counts and diagnostics as they arrive.
#include "explain/watch.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "engine/rules.h"
#include "explain/findings.h"
#include "explain/lint.h"

namespace explain {
namespace {

using engine::is_command;

// Reads the instruction file beside the run up to line `number`; false when it cannot.
bool read_instruction_line(Watch& watch, int64_t number) {
  if (!watch.instructions_readable) return false;
  while (watch.instructions.number < number) {
    if (!next_line(watch.instructions)) {
      watch.instructions_readable = false;
      return false;
    }
    // Lines with no command that ran: nothing of them is read as a command, so nothing to warn.
  }
  return watch.instructions.number == number;
}

// Runs the lexical checks on one instruction line (read beside the run, in order).
void check_line(Watch& watch, int64_t number, int32_t end_column) {
  if (!read_instruction_line(watch, number)) return;
  if (auto remark = check_instruction_line(watch.instructions.line, watch.covered, end_column)) {
    Finding f;
    f.severity = Severity::kWarning;
    f.place = {number, remark->column};
    f.message = std::move(remark->message);
    if (!remark->note.empty()) f.notes.push_back(std::move(remark->note));
    report(watch, std::move(f));
  }
}

// A text that swallowed the next command is a root cause: the rest of its line ran as commands.
void judge_swallowed(Watch& watch, int64_t number) {
  if (watch.swallowed.empty() || !read_instruction_line(watch, number)) return;
  for (const SwallowedCommand& s : watch.swallowed) {
    if (auto w = swallowed_command_warning(s, watch.instructions.line)) {
      if (watch.open_delimiter_column == 0 || s.letter_column < watch.open_delimiter_column) {
        watch.open_delimiter_column = s.letter_column;
      }
      watch.causes.push_back(std::move(*w));
    }
  }
}

// The root causes first (a missing delimiter, after which the rest of the line runs as
// commands and is not judged as a remark), then the line's lexical warning, then what its
// commands did.
void close_line(Watch& watch, int32_t end_column) {
  judge_swallowed(watch, watch.gathered_line);
  for (Finding& f : watch.causes) report(watch, std::move(f));
  if (watch.open_delimiter_column > 0) end_column = std::min(end_column, watch.open_delimiter_column - 1);
  check_line(watch, watch.gathered_line, end_column);
  for (Finding& f : watch.held) report(watch, std::move(f));
  watch.causes.clear();
  watch.held.clear();
  watch.covered.clear();
  watch.swallowed.clear();
  watch.open_delimiter_column = 0;
}

// Findings of commands wait for the end of their instruction line.
void hold(Watch& watch, Finding finding) {
  watch.held.push_back(std::move(finding));
}

// Gathers the columns each command took, line by line; a new line closes the previous one.
void gather(Watch& watch, const engine::CommandSite& site) {
  if (site.line != watch.gathered_line) {
    if (watch.gathered_line > 0) close_line(watch, INT32_MAX);
    watch.gathered_line = site.line;
  }
  if (!is_command(site.letter)) return;
  const auto width = static_cast<int32_t>(site.text.size());
  watch.covered.push_back({site.column, site.column + (width > 1 ? width - 1 : 0), site.letter});
}

void count_check(Watch& watch, const engine::CommandEvent& event) {
  watch.search.pending = false;
  if (event.check.passed) {
    ++watch.tally.checks_passed;
  } else {
    ++watch.tally.checks_failed;
  }
  if (watch.checks_since_report++ == 0) watch.first_unreported = place_of(event.site);
  const engine::CursorView& cursor = event.cursor;
  if (watch.coverage && cursor.mark_line == cursor.line_number) {
    note_checked(*watch.coverage, {cursor.line_number, cursor.mark_column, cursor.column - 1});
  }
}

// The benchmark's numbers that no check read, when coverage is gathered.
// At R its note waits for the end of the instruction line; at X it is told at once.
void close_coverage(Watch& watch, std::string_view name, Place place, bool at_end) {
  if (!watch.coverage) return;
  close_benchmark(*watch.coverage, name);
  watch.tally.unchecked_numbers = watch.coverage->coverage.unchecked;
  if (!watch.setup.list_unchecked) return;
  if (auto f = unchecked_note(watch.coverage->coverage.benchmarks.back(), place)) {
    if (at_end) {
      report(watch, std::move(*f));
    } else {
      hold(watch, std::move(*f));
    }
  }
}

void count_report(Watch& watch, const engine::CommandEvent& event) {
  watch.checks_since_report = 0;
  const engine::ReportResult& r = event.report;
  if (r.outcome != engine::ReportResult::Outcome::kNone) close_coverage(watch, r.name, place_of(event.site), false);
  const std::string name = quoted(r.name);
  Finding f;
  f.place = place_of(event.site);
  switch (r.outcome) {
    case engine::ReportResult::Outcome::kPassed: ++watch.tally.benchmarks_passed; return;
    case engine::ReportResult::Outcome::kFailed:
      ++watch.tally.benchmarks_failed;
      f.message = "benchmark " + name + " FAILED: " + std::to_string(r.fails) + " of " +
                  std::to_string(r.fails + r.passes) + " checks failed";
      break;
    case engine::ReportResult::Outcome::kNoTests:
      ++watch.tally.benchmarks_without_checks;
      f.severity = Severity::kWarning;
      f.message = "benchmark " + name + " is reported with no checks: no > or = ran since the previous R";
      f.notes.push_back("kxvalid prints '????? - no tests' and leaves it out of the tally");
      break;
    case engine::ReportResult::Outcome::kNone: return;
  }
  hold(watch, std::move(f));
}

void reached_x(Watch& watch, const engine::EndEvent& event) {
  watch.tally.ending = RunEnding::kReachedX;
  if (auto w = search_checks_nothing(watch.search, "X")) report(watch, std::move(*w));
  if (watch.checks_since_report > 0) close_coverage(watch, "", watch.first_unreported, true);
  if (event.benchmark_passes + event.benchmark_fails > 0) {
    watch.tally.unreported_checks = event.benchmark_passes + event.benchmark_fails;
    Finding f;
    f.severity = Severity::kWarning;
    f.place = watch.first_unreported;
    f.message = std::to_string(watch.tally.unreported_checks) +
                (watch.tally.unreported_checks == 1 ? " check from here on is in no report: no R follows it"
                                                      : " checks from here on are in no report: no R follows them") +
                " before X";
    f.notes.push_back("kxvalid prints their lines but counts them in no benchmark and not in the tally; add R/name/ "
                      "before X");
    report(watch, std::move(f));
  }
  if (watch.tally.benchmarks_passed + watch.tally.benchmarks_failed == 0) {
    Finding f;
    f.severity = Severity::kWarning;
    f.place = place_of(event.site);
    f.message = "the run reports no benchmark: the tally says 0 benchmarks";
    report(watch, std::move(f));
  }
}

// A value that differs on the known-good runs is the cause of what the check did: told first.
void compare_with_also(Watch& watch, const engine::CommandEvent& event) {
  if (!watch.also) return;
  if (auto m = measurement_warning(*watch.also, event)) hold(watch, std::move(*m));
}

// Where the instruction file ends: its last line, after its last character.
Place instruction_end(Watch& watch) {
  while (watch.instructions_readable && next_line(watch.instructions)) {
  }
  return {watch.instructions.number, static_cast<int32_t>(watch.instructions.line.size()) + 1};
}

}  // namespace

void start_watch(Watch& watch) {
  watch.instructions_readable = open_reader(watch.instructions, watch.setup.instruction_path);
  if (watch.setup.coverage || watch.setup.list_unchecked) {
    watch.coverage.emplace();
    watch.coverage->test_path = watch.setup.test_path;
    watch.tally.unchecked_numbers = 0;
  }
}

void report(Watch& watch, Finding finding) {
  if (finding.severity == Severity::kWarning) ++watch.tally.warnings;
  if (watch.emit) watch.emit(finding);
}

void on_command(Watch& watch, const engine::CommandEvent& event) {
  gather(watch, event.site);
  if (watch.also) {
    for (Finding& f : stops_up_to(*watch.also, place_of(event.site))) hold(watch, std::move(f));
  }
  if (is_command(event.site.letter)) {
    watch.last_command.assign(event.site.text);
    watch.last_place = place_of(event.site);
  }
  switch (event.site.letter) {
    case '<':
      watch.mark_line = event.cursor.line_number;
      watch.mark_text.assign(event.cursor.line);
      break;
    case '>': {
      if (event.check.kind == engine::CheckResult::Kind::kNone) break;
      count_check(watch, event);
      compare_with_also(watch, event);
      // A word read as a number is the cause of what the check did: told first.
      if (auto w = word_as_number_warning(event)) hold(watch, std::move(*w));
      if (!event.check.passed) {
        hold(watch, failed_number_check(event));
      } else if (auto i = integer_mode_warning(event)) {
        hold(watch, std::move(*i));
      } else if (auto l = loose_tolerance_warning(event)) {
        hold(watch, std::move(*l));
      } else if (auto t = watch.also ? std::nullopt : measurement_label_warning(event)) {
        hold(watch, std::move(*t));
      }
      break;
    }
    case '=':
      if (event.check.kind == engine::CheckResult::Kind::kNone) break;
      count_check(watch, event);
      compare_with_also(watch, event);
      if (!event.check.passed) {
        hold(watch, failed_text_check(event));
      } else if (auto w = inside_word_warning(event)) {
        hold(watch, std::move(*w));
      } else if (auto b = blank_field_warning(event)) {
        hold(watch, std::move(*b));
      }
      break;
    case 'F':
      if (auto w = inside_word_warning(event)) hold(watch, std::move(*w));
      if (watch.search.pending && search_reads_as_result(watch.search) &&
          next_search_lands_alike(watch.search, event, watch.lines_again, watch.setup.test_path)) {
        const std::string why = std::string(event.site.text) + ", which finds its text at the same place without it";
        if (auto w = search_checks_nothing(watch.search, why)) hold(watch, std::move(*w));
      }
      watch.search.pending = false;
      note_search(watch.search, event);
      break;
    case '?':
      watch.search.pending = false;  // the field is shown: someone reads it
      break;
    case 'R':
      if (event.report.outcome != engine::ReportResult::Outcome::kNone) {
        if (auto w = search_checks_nothing(watch.search, event.site.text)) hold(watch, std::move(*w));
        watch.search.pending = false;
      }
      count_report(watch, event);
      break;
    default:
      break;
  }
  if (auto s = swallowed_command(event)) watch.swallowed.push_back(std::move(*s));
  if (auto w = open_delimiter_warning(event)) {
    if (watch.open_delimiter_column == 0) watch.open_delimiter_column = event.site.column;
    watch.causes.push_back(std::move(*w));
  }
  if (watch.setup.all && is_command(event.site.letter)) hold(watch, command_note(event));
}

void on_end(Watch& watch, const engine::EndEvent& event) {
  const bool instructions_ran_out =
      event.kind == engine::EndKind::kErrorStop && event.reason == engine::StopReason::kInstructionsEnded;
  // The line of the last command was read up to that command; at the end of the instructions,
  // to its end.
  if (watch.gathered_line > 0) {
    int32_t end_column = event.kind == engine::EndKind::kFinished ? event.site.column : event.site.column - 1;
    // A command that ended the run on a later line leaves the gathered line read to its end.
    if (instructions_ran_out || event.site.line != watch.gathered_line) end_column = INT32_MAX;
    close_line(watch, end_column);
  }
  // The known-good runs stopped at places the main run never reached; where it stopped too, its
  // own finding says why.
  if (watch.also) {
    const Place stop = event.kind == engine::EndKind::kFinished ? Place{} : place_of(event.site);
    for (Finding& f : stops_up_to(*watch.also, Place{})) {
      if (f.place.line != stop.line || f.place.column != stop.column) report(watch, std::move(f));
    }
  }
  switch (event.kind) {
    case engine::EndKind::kFinished:
      reached_x(watch, event);
      return;
    case engine::EndKind::kErrorStop: watch.tally.ending = RunEnding::kErrorStop; break;
    case engine::EndKind::kUnhandledFailure: watch.tally.ending = RunEnding::kFailure; break;
    case engine::EndKind::kUsage:
    case engine::EndKind::kOpenFailed: watch.tally.ending = RunEnding::kCannotStart; break;
  }
  EndContext context;
  context.mark_text = &watch.mark_text;
  context.test_path = &watch.setup.test_path;
  context.last_command = &watch.last_command;
  context.last_place = watch.last_place;
  if (instructions_ran_out) context.instruction_end = instruction_end(watch);
  report(watch, stop_finding(event, context));
}

}  // namespace explain
