// Free-form number reading: one 32-bit integer or one 64-bit double from a text, with a status.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/condition.h"

namespace textio {

// The outcome of reading one value. The numbers are those an unhandled failure of the reading
// reports as its condition (kEndOfText becomes condition 24).
enum class NumStatus : int32_t {
  kOk = 0,
  kEndOfText = -1,   // only blanks: no value in the text
  kSyntax = 59,      // a character that no number may hold where it stands
  kConversion = 64,  // well formed, but the value does not fit or the form is not a number
};

// What a reading found, for a tool that explains a value: a number, a truth value (a text that
// begins with T or F, or .T or .F: true reads as -1, false as 0, and the rest of the text is not
// looked at), or a null value (a slash, a second comma, or a repeat count with no value), which
// leaves the target as it was.
enum class ValueForm : uint8_t { kNumber, kTruth, kNull };

// Each reads one value from the whole text; the target changes only where the status says so.
// Blanks after the text are insignificant, so a caller may pass a blank-padded field trimmed.
NumStatus read_int(std::string_view text, int32_t& target);
NumStatus read_real(std::string_view text, double& target);
// The same reading as read_real, also telling the form of the value found (when kOk).
NumStatus read_real(std::string_view text, double& target, ValueForm& form);

// The condition that a reading which must succeed ends the run with, for a status other than kOk.
constexpr Condition failure_condition(NumStatus status) {
  return status == NumStatus::kEndOfText ? Condition::kEndOfText : static_cast<Condition>(status);
}

}  // namespace textio
