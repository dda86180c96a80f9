// The known-good runs beside the main one: what each check gave there, and where a run stopped.
#include "explain/also.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/engine.h"
#include "explain/findings.h"
#include "explain/number_text.h"
#include "explain/quiet_run.h"
#include "textio/runio.h"

namespace explain {
namespace {

bool before(int64_t line_a, int32_t column_a, int64_t line_b, int32_t column_b) {
  return line_a != line_b ? line_a < line_b : column_a < column_b;
}

// What the stop finding needs of the run: the marked line as it was, the last command.
struct AlsoWatch {
  std::string mark_text;
  std::string last_command;
  Place last_place;
};

std::string quoted_run(const AlsoRuns& also, int32_t run) { return quoted(also.names[static_cast<std::size_t>(run)]); }

}  // namespace

void run_also(AlsoRuns& also, const std::string& name, const std::string& instruction_file) {
  const auto run = static_cast<int32_t>(also.names.size());
  also.names.push_back(name);
  AlsoWatch seen;
  engine::Observer observer;
  observer.command_done = [&](const engine::CommandEvent& e) {
    if (e.site.letter == '<') seen.mark_text.assign(e.cursor.line);
    seen.last_command.assign(e.site.text);
    seen.last_place = place_of(e.site);
    if (e.check.kind == engine::CheckResult::Kind::kNone) return;
    AlsoSample sample{e.site.line, e.site.column, run, e.check.value, e.check.passed, {}};
    if (e.check.kind == engine::CheckResult::Kind::kText && !e.check.passed) sample.field = field_text(e.cursor);
    also.samples.push_back(std::move(sample));
  };
  observer.run_ended = [&](const engine::EndEvent& e) {
    // X is where a run should end; the end of the instructions is told by the main run.
    if (e.kind == engine::EndKind::kFinished) return;
    if (e.kind == engine::EndKind::kErrorStop && e.message == "End of Instruction Stream") return;
    EndContext context;
    context.mark_text = &seen.mark_text;
    context.test_path = &name;
    context.last_command = &seen.last_command;
    context.last_place = seen.last_place;
    Finding f = stop_finding(e, context);
    f.severity = Severity::kWarning;
    // Its lines are those of another file than the one the diagnostics show.
    f.shown.clear();
    f.notes.insert(f.notes.begin(), "the instruction file does not fit this known-good run: it stops here");
    f.message = "on the known-good run " + quoted(name) + ": " + f.message;
    also.stops.push_back(std::move(f));
  };
  run_watched(name, instruction_file, observer);
}

void order_also(AlsoRuns& also) {
  std::stable_sort(also.samples.begin(), also.samples.end(), [](const AlsoSample& a, const AlsoSample& b) {
    return before(a.line, a.column, b.line, b.column);
  });
  std::stable_sort(also.stops.begin(), also.stops.end(), [](const Finding& a, const Finding& b) {
    return before(a.place.line, a.place.column, b.place.line, b.place.column);
  });
}

std::span<const AlsoSample> samples_at(const AlsoRuns& also, const Place& place) {
  const auto first = std::partition_point(also.samples.begin(), also.samples.end(), [&](const AlsoSample& s) {
    return before(s.line, s.column, place.line, place.column);
  });
  const auto last = std::partition_point(first, also.samples.end(), [&](const AlsoSample& s) {
    return s.line == place.line && s.column == place.column;
  });
  return {first, last};
}

std::optional<Finding> measurement_warning(AlsoRuns& also, const engine::CommandEvent& event) {
  const engine::CommandSite& site = event.site;
  std::size_t& at = also.next_sample;
  while (at < also.samples.size() && before(also.samples[at].line, also.samples[at].column, site.line, site.column)) ++at;
  std::size_t end = at;
  while (end < also.samples.size() && also.samples[end].line == site.line && also.samples[end].column == site.column) ++end;
  if (end == at) return std::nullopt;
  const engine::ArgumentView& arg = event.argument;
  const bool number = event.check.kind == engine::CheckResult::Kind::kNumber;
  // The values as compared: rounded in the integer mode.
  auto compared = [&](double v) { return number && arg.integer_mode ? engine::round_half_away(v) : v; };
  double low = compared(event.check.value);
  double high = low;
  int32_t low_run = -1;   // -1: the main run
  int32_t high_run = -1;
  std::string failed_on;
  const AlsoSample* failed_text = nullptr;
  for (std::size_t i = at; i < end; ++i) {
    const AlsoSample& s = also.samples[i];
    if (!s.passed) {
      if (!failed_on.empty()) failed_on += ", ";
      failed_on += quoted_run(also, s.run);
      if (failed_text == nullptr && !number) failed_text = &s;
    }
    if (!number) continue;
    const double v = compared(s.value);
    if (v < low) low = v, low_run = s.run;
    if (v > high) high = v, high_run = s.run;
  }
  at = end;
  const double tolerance = number && arg.integer_mode ? engine::round_half_away(arg.tolerance) : arg.tolerance;
  const double spread = high - low;
  const bool beyond = number && (arg.integer_mode ? spread > tolerance : spread >= tolerance);
  if (!beyond && failed_on.empty()) return std::nullopt;

  Finding f;
  f.severity = Severity::kWarning;
  f.place = place_of(site);
  f.shown.push_back(shown_cursor(event.cursor));
  auto run_name = [&](int32_t run) { return run < 0 ? std::string("this run") : quoted_run(also, run); };
  if (number) {
    f.message = "this check reads a measurement: its value differs between the known-good runs by " +
                approx(spread, 6) + ", " + (arg.integer_mode ? "more than" : "not less than") + " the tolerance " +
                shortest(tolerance) + " (" + shortest(low) + " in " + run_name(low_run) + ", " + shortest(high) +
                " in " + run_name(high_run) + ")";
    f.notes.push_back("a value that varies from run to run (a time, a rate, a count of threads) is no result: a later "
                      "run fails the check; leave it out, or give a tolerance that holds every run (above " +
                      approx(spread, 3) + ")");
  } else {
    f.message = "this check reads a text that varies: on the known-good run " + run_name(failed_text->run) +
                " the field is " + quoted(failed_text->field);
    f.notes.push_back("a word that varies from run to run (a date, a host, a name) is no result: leave it out");
  }
  if (!failed_on.empty()) f.notes.push_back("the check fails on the known-good run " + failed_on);
  return f;
}

std::vector<Finding> stops_up_to(AlsoRuns& also, Place place) {
  std::vector<Finding> told;
  std::size_t& at = also.next_stop;
  while (at < also.stops.size() &&
         (place.line == 0 || !before(place.line, place.column, also.stops[at].place.line, also.stops[at].place.column))) {
    told.push_back(std::move(also.stops[at++]));
  }
  return told;
}

}  // namespace explain
