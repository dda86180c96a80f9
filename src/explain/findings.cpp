// Diagnostics of the commands that ran: failed checks in full precision, and the warnings on
// checks and searches that passed for the wrong reason.
#include <algorithm>
#include <cmath>

#include "explain/findings.h"
#include "engine/engine.h"
#include "engine/rules.h"
#include "explain/number_text.h"
#include "textio/chars.h"
#include "textio/field.h"

namespace explain {
namespace {

constexpr int kDifferenceDigits = 6;

using engine::FieldColumns;
using textio::is_word_char;

// The character in column `col` of a stored line, a blank outside it.
char column_of(std::string_view line, int32_t col) {
  if (col < 1 || static_cast<std::size_t>(col) > line.size()) return ' ';
  return line[static_cast<std::size_t>(col - 1)];
}

std::string columns_text(int32_t first, int32_t last) {
  if (last < first) return "no columns";
  if (first == last) return "column " + std::to_string(first);
  return "columns " + std::to_string(first) + "-" + std::to_string(last);
}

FieldColumns field_columns(const engine::CursorView& cursor) {
  return engine::field_columns(cursor.mark_column, cursor.column);
}

// The word of the line around columns first..last.
std::string word_around(std::string_view line, int32_t first, int32_t last) {
  while (is_word_char(column_of(line, first - 1))) --first;
  while (is_word_char(column_of(line, last + 1))) ++last;
  std::string word;
  for (int32_t col = first; col <= last; ++col) word += column_of(line, col);
  return word;
}

// Whether columns first..last of the line are a part of a longer word.
bool inside_word(std::string_view line, int32_t first, int32_t last) {
  const bool joined_before = is_word_char(column_of(line, first)) && is_word_char(column_of(line, first - 1));
  const bool joined_after = is_word_char(column_of(line, last)) && is_word_char(column_of(line, last + 1));
  return joined_before || joined_after;
}

// The target with a period in it, for a suggestion: "0" becomes "0.0", "1E3" becomes "1.0E3".
std::string with_period(std::string_view target) {
  std::string text(target);
  const std::size_t exponent = text.find_first_of("EeDdQq");
  text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
  return text;
}

}  // namespace

Place place_of(const engine::CommandSite& site) { return {site.line, site.column}; }

std::string field_note(const engine::CursorView& cursor) {
  const FieldColumns f = field_columns(cursor);
  return "the field is " + quoted(field_text(cursor)) + " (line " + std::to_string(cursor.line_number) + ", " +
         columns_text(f.first, f.last) + ")";
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string field_text(const engine::CursorView& cursor) {
  const FieldColumns f = field_columns(cursor);
  std::string text;
  for (int32_t col = f.first; col <= f.last; ++col) text += column_of(cursor.line, col);
  return text;
}

ShownLine shown_cursor(const engine::CursorView& cursor) {
  ShownLine shown;
  shown.number = cursor.line_number;
  shown.text = std::string(cursor.line);
  if (cursor.mark_line == cursor.line_number) {
    const FieldColumns f = field_columns(cursor);
    shown.field_first = f.first;
    shown.field_last = f.last;
  }
  shown.caret = cursor.column;
  return shown;
}

Finding failed_number_check(const engine::CommandEvent& event) {
  const engine::ArgumentView& arg = event.argument;
  const double value = event.check.value;
  Finding f;
  f.place = place_of(event.site);
  f.shown.push_back(shown_cursor(event.cursor));
  if (arg.integer_mode) {
    const double v = engine::round_half_away(value);
    const double t = engine::round_half_away(arg.target);
    const double tol = engine::round_half_away(arg.tolerance);
    f.message = "check failed: the value " + shortest(value) + " rounds to " + shortest(v) + ", " +
                shortest(std::fabs(v - t)) + " from the target " + shortest(t) + ", more than the tolerance " +
                shortest(tol);
    f.notes.push_back("integer comparison, because the target " + quoted(arg.target_text) +
                      " has no period: value, target and tolerance are rounded (halves away from zero), and the "
                      "check passes when |value - target| <= tolerance");
    f.notes.push_back("rounded: value " + shortest(value) + " -> " + shortest(v) + ", target " + shortest(arg.target) +
                      " -> " + shortest(t) + ", tolerance " + shortest(arg.tolerance) + " -> " + shortest(tol));
  } else {
    const double difference = std::fabs(value - arg.target);
    f.message = "check failed: the value " + shortest(value) + " differs from the target " + shortest(arg.target) +
                " by " + approx(difference, kDifferenceDigits) + ", not less than the tolerance " +
                shortest(arg.tolerance);
    std::string relative = arg.target != 0 ? approx(difference / std::fabs(arg.target)) : "undefined (target 0)";
    f.notes.push_back("absolute difference " + approx(difference, kDifferenceDigits) + ", relative difference " +
                      relative);
    f.notes.push_back("real comparison, because the target " + quoted(arg.target_text) +
                      " has a period: the check passes when |value - target| < tolerance");
  }
  if (event.check.value_from_field) {
    f.notes.push_back(field_note(event.cursor));
  } else {
    f.notes.push_back("the field " + quoted(field_text(event.cursor)) +
                      " holds no number: the value read by the previous > was compared");
  }
  return f;
}

Finding failed_text_check(const engine::CommandEvent& event) {
  const std::string field = field_text(event.cursor);
  const std::string_view target =
      event.argument.length > 0 ? event.argument.text.substr(0, static_cast<std::size_t>(event.argument.length)) : "";
  // Blank-padded comparison: the first column where the two differ.
  std::size_t at = 0;
  const std::size_t longest = std::max(field.size(), target.size());
  auto char_of = [](std::string_view s, std::size_t i) { return i < s.size() ? s[i] : ' '; };
  while (at < longest && char_of(field, at) == char_of(target, at)) ++at;
  const FieldColumns cols = field_columns(event.cursor);
  Finding f;
  f.place = place_of(event.site);
  f.message = "check failed: the field " + quoted(field) + " is not " + quoted(target) + ": they differ from column " +
              std::to_string(at + 1) + " of the field (line column " +
              std::to_string(cols.first + static_cast<int32_t>(at)) + ")";
  ShownLine shown = shown_cursor(event.cursor);
  f.shown.push_back(shown);
  f.notes.push_back("the comparison counts case and leading blanks; trailing blanks do not count");
  return f;
}

std::optional<Finding> integer_mode_warning(const engine::CommandEvent& event) {
  const engine::ArgumentView& arg = event.argument;
  if (!arg.integer_mode || !event.check.passed) return std::nullopt;
  const double value = event.check.value;
  std::string with_fraction;
  auto add = [&](std::string_view what, double x) {
    if (!has_fraction(x)) return;
    if (!with_fraction.empty()) with_fraction += ", ";
    with_fraction += std::string(what) + " " + shortest(x) + " -> " + shortest(engine::round_half_away(x));
  };
  add("value", value);
  add("target", arg.target);
  add("tolerance", arg.tolerance);
  if (with_fraction.empty()) return std::nullopt;
  Finding f;
  f.severity = Severity::kWarning;
  f.place = place_of(event.site);
  f.message = "integer comparison of numbers with fractions: the target " + quoted(arg.target_text) +
              " has no period, so the numbers were rounded (" + with_fraction + ")";
  f.shown.push_back(shown_cursor(event.cursor));
  f.notes.push_back("to compare real numbers, give the target a period: >/" + with_period(arg.target_text) + "/" +
                    std::string(arg.tolerance_text) + "/");
  return f;
}

std::optional<Finding> inside_word_warning(const engine::CommandEvent& event) {
  const engine::CursorView& cursor = event.cursor;
  int32_t first = 0;
  int32_t last = 0;
  std::string what;
  if (event.site.letter == 'F') {
    if (event.argument.length <= 0) return std::nullopt;
    first = cursor.column - event.argument.length;
    last = cursor.column - 1;
    what = "F found its text";
  } else if (event.site.letter == '=') {
    if (!event.check.passed || cursor.mark_line != cursor.line_number) return std::nullopt;
    const FieldColumns cols = field_columns(cursor);
    first = cols.first;
    last = cols.last;
    while (last >= first && column_of(cursor.line, last) == ' ') --last;
    if (last < first) return std::nullopt;
    what = "= passed on a field";
  } else {
    return std::nullopt;
  }
  if (!inside_word(cursor.line, first, last)) return std::nullopt;
  Finding f;
  f.severity = Severity::kWarning;
  f.place = place_of(event.site);
  f.message = what + " inside the longer word " + quoted(word_around(cursor.line, first, last));
  ShownLine shown = shown_cursor(cursor);
  shown.field_first = first;
  shown.field_last = last;
  f.shown.push_back(shown);
  f.notes.push_back("a text matches anywhere in a line: include what stands next to it (a blank, '=', ':') so "
                    "that it matches only where you mean it");
  return f;
}

std::optional<Finding> open_delimiter_warning(const engine::CommandEvent& event) {
  const char letter = event.site.letter;
  if ((letter != 'F' && letter != '=' && letter != 'R') || event.argument.length >= 0) return std::nullopt;
  Finding f;
  f.severity = Severity::kWarning;
  f.place = place_of(event.site);
  f.message = std::string(1, letter) + " has no closing delimiter: its text is empty, and the rest of the line "
              "runs as commands";
  return f;
}

Finding command_note(const engine::CommandEvent& event) {
  const engine::CursorView& cursor = event.cursor;
  Finding f;
  f.severity = Severity::kNote;
  f.place = place_of(event.site);
  std::string text(event.site.text);
  if (text.empty()) text = std::string(1, event.site.letter);
  f.message = text + ": cursor " + std::to_string(cursor.line_number) + ":" + std::to_string(cursor.column);
  if (cursor.mark_line >= 0 && cursor.mark_line == cursor.line_number) {
    const FieldColumns cols = field_columns(cursor);
    f.message += ", field " + quoted(field_text(cursor)) + " (" + columns_text(cols.first, cols.last) + ")";
  } else if (cursor.mark_line >= 0) {
    f.message += ", field marked on line " + std::to_string(cursor.mark_line);
  }
  if (event.check.kind == engine::CheckResult::Kind::kNumber) {
    f.message += event.check.passed ? "; passed: " : "; failed: ";
    f.message += shortest(event.check.value) + (event.argument.integer_mode ? " (integer)" : " (real)") +
                 " against " + shortest(event.argument.target) + " within " + shortest(event.argument.tolerance);
  } else if (event.check.kind == engine::CheckResult::Kind::kText) {
    f.message += event.check.passed ? "; passed" : "; failed";
  }
  switch (event.report.outcome) {
    case engine::ReportResult::Outcome::kPassed: f.message += "; benchmark PASSED"; break;
    case engine::ReportResult::Outcome::kFailed: f.message += "; benchmark FAILED"; break;
    case engine::ReportResult::Outcome::kNoTests: f.message += "; benchmark without checks"; break;
    case engine::ReportResult::Outcome::kNone: break;
  }
  return f;
}

}  // namespace explain
