// The lint of single commands: tolerances that let anything pass, words read as numbers, blank
// fields compared, and F used as if it were a check.
#include "explain/lint.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/engine.h"
#include "engine/rules.h"
#include "explain/coverage.h"
#include "explain/findings.h"
#include "explain/number_text.h"
#include "textio/chars.h"
#include "textio/field.h"
#include "textio/numfield.h"
#include "textio/numread.h"

namespace explain {
namespace {

// A tolerance of this share of the target or more checks no more than its first three digits.
constexpr double kWideShare = 1e-3;
// A field printed with this many significant digits or more is a computed result, not a reading
// of a clock: a tolerance that checks only its first digits was not meant.
constexpr int kManyDigits = 8;
// The range that passes is shown to this many digits.
constexpr int kRangeDigits = 6;
// An F searched more lines than this is not read again to judge the F after it.
constexpr int64_t kLinesReadAgain = 10000;
// A fix suggests a tolerance of this many units of the last printed digit.
constexpr int kUnitsSuggested = 5;
// A tolerance below this share of the target holds a measurement as if it were a result.
constexpr double kMeasurementShare = 0.1;
// Label words, in lower case, that name a measurement: a time, a rate, a bandwidth.
constexpr std::string_view kMeasurementWords[] = {
    "time", "times", "seconds", "secs", "sec", "elapsed", "wall", "walltime", "wallclock", "latency",
    "bandwidth", "rate", "throughput", "mop/s", "mops", "mflop/s", "gflop/s", "mflops", "gflops", "tflops",
    "mb/s", "gb/s", "mib/s", "gib/s"};
// The longest of them, and how far before the field the label is looked for.
constexpr std::size_t kLongestMeasurementWord = 9;
constexpr std::size_t kLabelReach = 80;
// Words that state a result, in lower case: an F that ends with one was meant as a check.
constexpr std::string_view kVerdictWords[] = {"successful", "success", "succeeded", "unsuccessful", "passed",
                                              "pass", "failed", "fail", "failure", "verified", "ok",
                                              "correct", "incorrect", "converged", "valid", "invalid"};

// The digits of a number as printed: how many are significant, and the power of ten of the last.
struct Printed {
  bool read = false;
  int digits = 0;
  int last_digit_power = 0;
};

// Reads the digits of "0.8597177507865E+01", "6140517.", "1.0+5"; nothing for any other text.
Printed printed_digits(std::string_view text) {
  std::size_t at = text.find_first_not_of(textio::kBlank);
  if (at == std::string_view::npos) return {};
  if (textio::is_sign(text[at])) ++at;
  Printed p;
  int decimals = 0;
  bool period = false;
  bool nonzero_seen = false;
  bool digit_seen = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !period) {
      period = true;
    } else if (textio::is_digit(c)) {
      digit_seen = true;
      nonzero_seen = nonzero_seen || c != '0';
      if (nonzero_seen) ++p.digits;
      if (period) ++decimals;
    } else {
      break;
    }
  }
  if (!digit_seen) return {};
  int exponent = 0;
  if (at < text.size() && (textio::numfield::is_exponent_letter(text[at]) || textio::is_sign(text[at]))) {
    if (textio::numfield::is_exponent_letter(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && textio::is_sign(text[at])) negative = text[at++] == '-';
    if (at == text.size() || !textio::is_digit(text[at])) return {};
    for (; at < text.size() && textio::is_digit(text[at]) && exponent < 10000; ++at) exponent = exponent * 10 + (text[at] - '0');
    if (negative) exponent = -exponent;
  }
  if (at < text.size() && !textio::numfield::is_terminator(text[at])) return {};
  p.read = true;
  p.last_digit_power = exponent - decimals;
  return p;
}

std::string power_of_ten(int power) { return "1e" + std::to_string(power); }

std::string check_text(const engine::ArgumentView& arg, std::string_view tolerance) {
  return ">/" + std::string(arg.target_text) + "/" + std::string(tolerance) + "/";
}

// "the field '5.3e-05' is printed to 1e-06: a tolerance of a few such units checks every digit
// it prints (>/5.3e-05/5e-06/)"
std::string printed_fix(const engine::ArgumentView& arg, std::string_view field, const Printed& p) {
  const std::string unit = power_of_ten(p.last_digit_power);
  const std::string suggested = std::to_string(kUnitsSuggested) + "e" + std::to_string(p.last_digit_power);
  return "the field " + quoted(field) + " is printed to " + unit + " (its last digit): if it is a result, a tolerance "
         "of a few such units checks every digit it prints, such as " + check_text(arg, suggested) +
         "; if it is a measurement that varies from run to run, leave it out (--also shows which values vary)";
}

// The first number on the line from column `from` on, or none.
std::optional<FieldSpan> number_from(std::string_view line, int32_t from) {
  for (const FieldSpan& f : number_fields(line, 0)) {
    if (f.first >= from) return f;
  }
  return std::nullopt;
}

std::string columns_of(const FieldSpan& f) {
  return f.first == f.last ? "column " + std::to_string(f.first)
                           : "columns " + std::to_string(f.first) + "-" + std::to_string(f.last);
}

std::string text_at(std::string_view line, const FieldSpan& f) {
  return std::string(line.substr(static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.last - f.first + 1)));
}

// A delimiter that the texts do not hold, for a suggested command.
char free_delimiter(std::string_view a, std::string_view b) {
  for (const char d : std::string_view("/:|#@%")) {
    if (a.find(d) == std::string_view::npos && b.find(d) == std::string_view::npos) return d;
  }
  return '/';
}

Finding warning_at(const engine::CommandEvent& event, std::string message) {
  Finding f;
  f.severity = Severity::kWarning;
  f.place = place_of(event.site);
  f.message = std::move(message);
  f.shown.push_back(shown_cursor(event.cursor));
  return f;
}

}  // namespace

std::optional<Finding> loose_tolerance_warning(const engine::CommandEvent& event) {
  const engine::ArgumentView& arg = event.argument;
  if (event.check.kind != engine::CheckResult::Kind::kNumber || !event.check.passed) return std::nullopt;
  double target = arg.target;
  double tolerance = arg.tolerance;
  if (arg.integer_mode) {
    target = engine::round_half_away(target);
    tolerance = engine::round_half_away(tolerance);
  }
  const double size = std::fabs(target);
  // Cheap tests first: nearly every check stops here.
  if (size == 0 || !(tolerance >= size * kWideShare)) return std::nullopt;
  const std::string field = field_text(event.cursor);
  const Printed printed = printed_digits(field);
  if (tolerance >= size) {
    const std::string low = approx(target - tolerance, kRangeDigits);
    const std::string high = approx(target + tolerance, kRangeDigits);
    Finding f = warning_at(event, "this check can hardly fail: the tolerance " + shortest(arg.tolerance) +
                                      " is at or above the size of the target " + shortest(arg.target) +
                                      (arg.integer_mode ? ", so every whole number from " : ", so every value from ") +
                                      low + " to " + high + " passes, 0 among them");
    if (printed.read && !arg.integer_mode) {
      f.notes.push_back(printed_fix(arg, field, printed));
    } else {
      f.notes.push_back("give a tolerance well below the size of the target: it is the largest difference from the "
                        "target that still passes");
    }
    return f;
  }
  if (arg.integer_mode || !printed.read || printed.digits < kManyDigits) return std::nullopt;
  // The leading digits that a difference below the tolerance leaves fixed.
  const long checked = std::max(1L, std::lround(std::log10(size / tolerance)));
  Finding f = warning_at(event, "this check is far looser than the value's printing: the field " + quoted(field) +
                                    " has " + std::to_string(printed.digits) + " significant digits, but the tolerance " +
                                    shortest(arg.tolerance) + " lets every value within " +
                                    approx(100 * tolerance / size, 2) + "% of the target pass, which checks only about " +
                                    (checked == 1 ? "its first digit" : "its first " + std::to_string(checked) + " digits"));
  f.notes.push_back(printed_fix(arg, field, printed));
  return f;
}

std::optional<Finding> word_as_number_warning(const engine::CommandEvent& event) {
  if (event.check.kind != engine::CheckResult::Kind::kNumber) return std::nullopt;
  const double value = event.check.value;
  // Only a truth value reads as exactly -1 or 0; only a null value leaves the value as it was.
  if (event.check.value_from_field && value != -1.0 && value != 0.0) return std::nullopt;
  const std::string field = field_text(event.cursor);
  double read = 0;
  textio::ValueForm form = textio::ValueForm::kNumber;
  if (textio::read_real(field, read, form) != textio::NumStatus::kOk) return std::nullopt;
  const engine::CursorView& cursor = event.cursor;
  Finding f;
  if (form == textio::ValueForm::kTruth) {
    const bool truth = read != 0;
    f = warning_at(event, "> compared a word as a number: the field " + quoted(field) + " reads as the truth value " +
                              (truth ? "true, -1" : "false, 0") + ", which was compared with the target " +
                              shortest(event.argument.target));
    f.notes.push_back("the validator reads a field that begins with T or .T as true (-1) and one that begins with F "
                      "or .F as false (0); the rest of the word is not looked at ('Time', 'FAILED' and 'Fast' are "
                      "truth values, 'SUCCESSFUL' is no number at all)");
  } else if (form == textio::ValueForm::kNull) {
    f = warning_at(event, "> compared no value: the field " + quoted(field) + " holds none for the validator, so " +
                              "the value of the previous > (" + shortest(value) + ") was compared again");
    f.notes.push_back("a field that begins with '/', or with a second ',', gives no value: the previous value stands");
  } else {
    return std::nullopt;
  }
  const std::string word(field.substr(field.find_first_not_of(textio::kBlank) == std::string::npos
                                          ? 0
                                          : field.find_first_not_of(textio::kBlank)));
  std::string fix = "to check the word, compare it as text (=/" + word + "/); to check a number, mark the number";
  if (const auto next = number_from(cursor.line, cursor.mark_column)) {
    fix += ": the first one from the field on stands at " + columns_of(*next) + " of this line, " +
           quoted(text_at(cursor.line, *next));
  } else {
    fix += ": none stands on this line from the field on; if the value is on a following line, move there first "
           "(N1) and mark it there";
  }
  f.notes.push_back(fix);
  return f;
}

std::optional<Finding> blank_field_warning(const engine::CommandEvent& event) {
  if (event.check.kind != engine::CheckResult::Kind::kText || !event.check.passed) return std::nullopt;
  const engine::CursorView& cursor = event.cursor;
  if (cursor.mark_line != cursor.line_number) return std::nullopt;
  const std::string field = field_text(cursor);
  if (field.find_first_not_of(textio::kBlank) != std::string::npos) return std::nullopt;
  Finding f;
  if (field.empty()) {
    f = warning_at(event, "= passed on an empty field: the cursor (column " + std::to_string(cursor.column) +
                              ") is not right of the mark (column " + std::to_string(cursor.mark_column) +
                              "), and an empty text equals an empty field");
  } else {
    f = warning_at(event, "= passed on a blank field: " + field_note(cursor) +
                              ", and trailing blanks do not count, so the check says only that nothing stands there");
  }
  const std::size_t end = cursor.line.find_last_not_of(textio::kBlank);
  const auto text_end = end == std::string_view::npos ? 0 : static_cast<int32_t>(end) + 1;
  if (cursor.mark_column > text_end) {
    f.notes.push_back("the line's text ends at column " + std::to_string(text_end) +
                      ": the field was marked after it; move to the word you mean before marking (B skips blanks)");
  } else {
    f.notes.push_back("move to the word you mean before marking (B skips blanks), and close the field after it (W)");
  }
  return f;
}

void note_search(UncheckedSearch& search, const engine::CommandEvent& event) {
  const int32_t length = event.argument.length;
  if (length <= 0) return;  // F// and an F without its delimiter move nothing
  search.pending = true;
  search.place = place_of(event.site);
  search.command.assign(event.site.text);
  search.from_line = event.line_before;
  search.from_column = event.line_before > 0 ? event.column_before : 1;
  search.line.assign(event.cursor.line);
  search.line_number = event.cursor.line_number;
  search.last = event.cursor.column - 1;
  search.first = search.last - length + 1;
}

std::optional<Finding> search_checks_nothing(const UncheckedSearch& search, std::string_view ended_by) {
  if (!search.pending) return std::nullopt;
  Finding f;
  f.severity = Severity::kWarning;
  f.place = search.place;
  f.message = search.command + " checks nothing: no > or = follows it before " + std::string(ended_by) +
              ", and F only moves the cursor";
  ShownLine shown;
  shown.number = search.line_number;
  shown.text = search.line;
  shown.field_first = search.first;
  shown.field_last = search.last;
  f.shown.push_back(shown);
  f.notes.push_back("F finds its text anywhere in a line, inside a longer word too ('SUCCESSFUL' in 'UNSUCCESSFUL'), "
                    "and when the text is missing the run stops at an error instead of failing a check");
  // The word that holds the end of the text, and what stands before it on the line.
  const std::string_view line = search.line;
  auto at = [&](int32_t col) { return col >= 1 && col <= static_cast<int32_t>(line.size()) ? line[static_cast<std::size_t>(col - 1)] : ' '; };
  int32_t word_first = search.last;
  while (at(word_first - 1) != textio::kBlank) --word_first;
  int32_t word_last = search.last;
  while (at(word_last + 1) != textio::kBlank) ++word_last;
  const std::string word(line.substr(static_cast<std::size_t>(word_first - 1), static_cast<std::size_t>(word_last - word_first + 1)));
  std::string before(line.substr(0, static_cast<std::size_t>(word_first - 1)));
  before.erase(0, before.find_first_not_of(textio::kBlank));
  before.erase(before.find_last_not_of(textio::kBlank) + 1);
  std::string fix = "to check the word, mark it and compare it as text";
  const char text_end = at(search.last);
  if (!std::isalnum(static_cast<unsigned char>(text_end))) {
    // The text is a label ("Total time ="): what follows it was meant to be checked.
    fix = "to check what follows the text, mark it and compare it: " + search.command +
          " B < W, then >/target/tolerance/ or =/text/";
  } else if (!before.empty()) {
    const char d = free_delimiter(before, word);
    fix += ": F" + std::string(1, d) + before + d + " B < W =" + d + word + d;
  } else {
    fix += ": =/" + word + "/ on the field that holds it";
  }
  f.notes.push_back(fix);
  return f;
}

bool next_search_lands_alike(const UncheckedSearch& search, const engine::CommandEvent& next,
                             std::optional<LineReader>& reader, const std::string& test_path) {
  // Only an F that went on from where the pending one left the cursor, to another line: an F that
  // finds a label and one that finds what follows it on the same line ("F/Total:/ F/=/") are
  // the common way to reach a field, whatever stands before the label.
  if (next.line_before != search.line_number || next.column_before != search.last + 1) return false;
  if (next.cursor.line_number == search.line_number) return false;
  const int32_t length = next.argument.length;
  if (length <= 0) return false;
  const int64_t first_line = std::max<int64_t>(search.from_line, 1);
  if (search.line_number - first_line > kLinesReadAgain) return false;
  if (!reader || reader->number >= first_line) {
    reader.emplace();
    if (!open_reader(*reader, test_path)) return false;
  }
  const std::string_view text = next.argument.text.substr(0, static_cast<std::size_t>(length));
  // From where the pending F began up to just before where it left the cursor, on lines padded
  // with blanks as the validator stores them: a place there is where the next F would stop.
  std::string padded;
  while (reader->number < search.line_number && next_line(*reader)) {
    if (reader->number < first_line) continue;
    padded.assign(reader->line);
    padded.resize(static_cast<std::size_t>(textio::kLineColumns), textio::kBlank);
    const int32_t from = reader->number == first_line ? search.from_column : 1;
    const int32_t before = reader->number == search.line_number ? search.last + 1 : textio::kLineColumns + 1;
    const std::size_t at = padded.find(text, static_cast<std::size_t>(from - 1));
    if (at != std::string::npos && static_cast<int32_t>(at) + 1 < before) return false;
  }
  return reader->number == search.line_number;
}

std::optional<Finding> measurement_label_warning(const engine::CommandEvent& event) {
  const engine::ArgumentView& arg = event.argument;
  const engine::CursorView& cursor = event.cursor;
  if (event.check.kind != engine::CheckResult::Kind::kNumber || !event.check.passed || arg.integer_mode) return std::nullopt;
  if (arg.target == 0 || !(arg.tolerance < std::fabs(arg.target) * kMeasurementShare)) return std::nullopt;
  if (cursor.mark_line != cursor.line_number || cursor.mark_column < 2) return std::nullopt;
  // The label: the line's text before the field, at most kLabelReach columns of it.
  std::string_view label = cursor.line.substr(0, std::min(cursor.line.size(), static_cast<std::size_t>(cursor.mark_column - 1)));
  if (label.size() > kLabelReach) label.remove_prefix(label.size() - kLabelReach);
  // A value's label begins after the word that holds the number before it ("dt:" in
  // "Time steps: 50 dt:"): a number names nothing.
  const std::size_t last_digit = label.find_last_of("0123456789");
  if (last_digit != std::string_view::npos) {
    const std::size_t after = label.find(textio::kBlank, last_digit);
    label.remove_prefix(after == std::string_view::npos ? label.size() : after);
  }
  auto in_word = [](char c) { return textio::is_letter(c) || c == '/'; };
  std::string_view named;
  for (std::size_t at = 0; at < label.size() && named.empty();) {
    if (!in_word(label[at])) {
      ++at;
      continue;
    }
    const std::size_t begin = at;
    while (at < label.size() && in_word(label[at])) ++at;
    if (at - begin > kLongestMeasurementWord) continue;
    char lower[kLongestMeasurementWord];
    for (std::size_t k = begin; k < at; ++k) lower[k - begin] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[k])));
    const std::string_view word(lower, at - begin);
    for (std::string_view w : kMeasurementWords) {
      if (w == word) named = label.substr(begin, at - begin);
    }
  }
  if (named.empty()) return std::nullopt;
  std::string shown_label(label);
  shown_label.erase(shown_label.find_last_not_of(" =:") + 1);
  shown_label.erase(0, shown_label.find_first_not_of(textio::kBlank));
  Finding f = warning_at(event, "this check reads a measurement: the value is labelled " + quoted(shown_label) +
                                    ", and times, rates and bandwidths change from run to run, so a later run "
                                    "fails a tolerance of " + shortest(arg.tolerance));
  f.notes.push_back("leave it out, or give a tolerance that holds every run; --also RUN with another known-good "
                    "output shows how far it varies");
  return f;
}

std::optional<SwallowedCommand> swallowed_command(const engine::CommandEvent& event) {
  // A blank, then the letter of a command that takes a delimited text, at the end.
  auto ends_with_command = [](std::string_view text) {
    if (text.size() < 2 || text[text.size() - 2] != textio::kBlank) return false;
    const engine::CommandRule* rule = engine::command_rule(text.back());
    return rule != nullptr && (rule->shape == engine::ArgumentShape::kText || rule->shape == engine::ArgumentShape::kTarget);
  };
  const char letter = event.site.letter;
  const std::string_view command = event.site.text;
  std::string_view text;
  std::string_view part;
  if (letter == 'F' || letter == '=' || letter == 'R') {
    if (event.argument.length < 0) return std::nullopt;
    text = event.argument.text.substr(0, static_cast<std::size_t>(event.argument.length));
    part = "text";
  } else if (letter == '>' && ends_with_command(event.argument.tolerance_text)) {
    text = event.argument.tolerance_text;
    part = "tolerance";
  } else if (letter == '>') {
    text = event.argument.target_text;
    part = "target";
  } else {
    return std::nullopt;
  }
  if (!ends_with_command(text)) return std::nullopt;
  // Where the letter stands in the command: the text is a view into it.
  const std::size_t in_command = command.find(text);
  if (in_command == std::string_view::npos) return std::nullopt;
  SwallowedCommand s;
  s.place = place_of(event.site);
  s.command.assign(command);
  s.part = part;
  s.letter = text.back();
  s.letter_column = event.site.column + static_cast<int32_t>(in_command + text.size() - 1);
  return s;
}

std::optional<Finding> swallowed_command_warning(const SwallowedCommand& swallowed, std::string_view line) {
  // The letter, its delimiter, then at once the text it was meant to open.
  const auto after = static_cast<std::size_t>(swallowed.letter_column + 1);
  if (after >= line.size() || line[after] == textio::kBlank) return std::nullopt;
  const char delimiter = line[after - 1];
  const char letter = engine::command_letter(swallowed.letter);
  Finding f;
  f.severity = Severity::kWarning;
  f.place = swallowed.place;
  f.message = swallowed.command + " lacks a closing delimiter: its " + std::string(swallowed.part) + " ends in ' " +
              std::string(1, swallowed.letter) + "', and the " + std::string(1, delimiter) + " meant to open " +
              std::string(1, letter) + "'s text closed it instead";
  f.notes.push_back("so " + std::string(1, letter) + " did not run, and the rest of the line, from column " +
                    std::to_string(after + 1) + ", ran as commands");
  // The command as meant: the delimiter before the blank, and the letter's text opened again.
  std::string meant(line.substr(static_cast<std::size_t>(swallowed.place.column - 1),
                                static_cast<std::size_t>(swallowed.letter_column - swallowed.place.column - 1)));
  meant += delimiter;
  meant += ' ';
  meant += swallowed.letter;
  meant += delimiter;
  f.notes.push_back("write " + meant + "...");
  return f;
}

bool search_reads_as_result(const UncheckedSearch& search) {
  const std::string_view line = search.line;
  if (search.first < 1 || search.last < search.first || static_cast<std::size_t>(search.last) > line.size()) return false;
  const std::string_view before = line.substr(0, static_cast<std::size_t>(search.first - 1));
  if (before.find_first_of("=:") != std::string_view::npos) return true;
  // The last word of the text found, in lower case.
  const std::string_view found = line.substr(static_cast<std::size_t>(search.first - 1),
                                             static_cast<std::size_t>(search.last - search.first + 1));
  std::size_t end = found.size();
  while (end > 0 && !textio::is_letter(found[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && textio::is_letter(found[begin - 1])) --begin;
  std::string word(found.substr(begin, end - begin));
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(std::begin(kVerdictWords), std::end(kVerdictWords), word) != std::end(kVerdictWords);
}

}  // namespace explain
