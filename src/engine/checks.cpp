// The value checks: > compares the marked field as a number, = as a text, ? shows it.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/engine.h"
#include "textio/inlining.h"
#include "textio/numread.h"
#include "textio/outline.h"

namespace engine {
namespace {

using textio::kSlotColumns;
using namespace std::string_view_literals;

constexpr std::string_view kValueLabel = "> Value=";
constexpr std::string_view kTargetLabel = " Target=";
constexpr std::string_view kToleranceLabel = " Tolerance=";
constexpr std::size_t kCheckLineLength = kValueLabel.size() + kTargetLabel.size() + kToleranceLabel.size() + 3 * kSlotColumns;

constexpr std::string_view kFailLine =
    "FAIL <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";

// A rounded number in the 17-column integer slot. Values beyond 32 bits are shown whole when
// their digits fit the slot, as asterisks otherwise.
KXVALID_RARE void append_rounded_slot(std::string& line, double r) {
  if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()) {
    line += textio::int_slot(static_cast<int32_t>(r), kSlotColumns);
    return;
  }
  char digits[400];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, r, std::chars_format::fixed);
  const auto length = static_cast<int>(end - digits);
  if (ec != std::errc() || length > kSlotColumns) {
    line.append(kSlotColumns, '*');
    return;
  }
  line.append(static_cast<std::size_t>(kSlotColumns - length), ' ');
  line.append(digits, end);
}

char* put_text(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

// The check line of a comparison of reals, written straight into the line: the labels and the
// three real slots stand at fixed places. A target equal to the value, bit for bit, is found in
// the value's place, which has just been put.
void write_real_check_line(std::string& line, double value, double target, double tolerance, CheckLineSlots& slots) {
  line.resize(kCheckLineLength);
  char* at = put_text(line.data(), kValueLabel);
  at = textio::put_real_slot(at, value, slots.value);
  at = put_text(at, kTargetLabel);
  const bool target_is_value = std::bit_cast<uint64_t>(target) == std::bit_cast<uint64_t>(value);
  at = textio::put_real_slot(at, target, target_is_value ? slots.value : slots.target);
  at = put_text(at, kToleranceLabel);
  textio::put_real_slot(at, tolerance, slots.tolerance);
}

// The line check of > and =: the field must have been marked on the current line.
bool marked_on_this_line(const Mark& mark, const Cursor& cursor) { return mark.line == cursor.line_number; }

// Counts the check; a failed one writes the FAIL line.
RunEnd count_outcome(Output& output, Tally& tally, bool passed) {
  if (passed) {
    ++tally.passes;
    return textio::kGoOn;
  }
  ++tally.fails;
  return textio::write_line(output.channels, kFailLine);
}

}  // namespace

// Adds 0.5 (or -0.5 for zero and negatives) in double precision, then drops the fraction.
double round_half_away(double x) { return std::trunc(x > 0 ? x + 0.5 : x - 0.5); }

RunEnd check_number(Output& output, const Command& command, const Cursor& cursor, const Mark& mark,
                    LastValue& last, Tally& tally) {
  if (!marked_on_this_line(mark, cursor)) return error_stop(output, command, StopReason::kLineChange);
  const TextView field = marked_field(mark, cursor);
  // NaN can never be read, so it shows whether the reading gave a number at all.
  double value = std::numeric_limits<double>::quiet_NaN();
  if (textio::read_real(field.bytes, value) != textio::NumStatus::kOk) return error_stop(output, command, StopReason::kNotANumber, field);
  last.from_field = !std::isnan(value);
  if (last.from_field) {
    last.value = value;
    last.read = true;
  } else if (!last.read) {
    // No number yet to fall back on: the field is reported like one that is not a number.
    return error_stop(output, command, StopReason::kNotANumber, field);
  }

  std::string& line = output.line;
  bool passed;
  if (command.integer_mode) {
    const double value_r = round_half_away(last.value);
    const double target_r = round_half_away(command.target);
    const double tolerance_r = round_half_away(command.tolerance);
    // Exact for every 32-bit value; beyond that a far-off value still fails.
    passed = !(std::fabs(value_r - target_r) > tolerance_r);
    line = kValueLabel;
    append_rounded_slot(line, value_r);
    line += kTargetLabel;
    append_rounded_slot(line, target_r);
    line += kToleranceLabel;
    append_rounded_slot(line, tolerance_r);
  } else {
    passed = std::fabs(last.value - command.target) < command.tolerance;
    write_real_check_line(line, last.value, command.target, command.tolerance, output.check_slots);
  }
  if (RunEnd e = textio::finish_line(output.channels, line)) return e;
  return count_outcome(output, tally, passed);
}

KXVALID_RARE RunEnd check_text(Output& output, const Command& command, const Cursor& cursor, const Mark& mark, Tally& tally) {
  if (!marked_on_this_line(mark, cursor)) return error_stop(output, command, StopReason::kLineChange);
  const TextView field = marked_field(mark, cursor);
  const TextView argument =
      command.argument_length > 0 ? textio::part(command.argument.view(), 1, command.argument_length) : TextView();
  std::string& line = output.line;
  line = "= Value="sv;
  textio::append_padded(line, field);
  line += " Target="sv;
  textio::append_padded(line, argument);
  if (RunEnd e = textio::finish_line(output.channels, line)) return e;
  return count_outcome(output, tally, textio::equal(field, argument));
}

KXVALID_RARE RunEnd show_field(Output& output, const Cursor& cursor, const Mark& mark) {
  output.line.clear();
  textio::append_padded(output.line, marked_field(mark, cursor));
  return textio::finish_line(output.channels, output.line);
}

}  // namespace engine
