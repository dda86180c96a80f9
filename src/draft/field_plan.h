// What to do with one field of a matched line, from its value in every reference: check it
// as a number (with the target and tolerance that let every reference pass), leave it out as
// varying, check it as a word, or leave it out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draft/line_view.h"
#include "draft/meaning.h"
#include "draft/number_text.h"
#include "draft/planner.h"
#include "draft/tokens.h"

namespace draft {

// kLeftOut: a field that is checked only when the user asks for its meaning (--check).
enum class FieldKind { kNumber, kVaries, kWord, kDiffers, kCut, kLeftOut };

struct FieldPlan {
  FieldKind kind = FieldKind::kDiffers;
  bool integer = false;     // a number checked in integer mode
  double tolerance = 0.0;   // of a real check, as the validator reads it
  std::string check;        // the check command, for kNumber and a checked kWord
  // The range seen, for kVaries; two values of a word that differs: views of the row's lines.
  std::string_view low, high;
  Meaning meaning = Meaning::kPlain;  // for kLeftOut: what the field is; `low` shows it
  std::string why;          // for kLeftOut: what named it so (a label, a unit, a heading)
  bool verdict = false;     // a kWord that states a verification result on its line: checked
  bool valued = false;      // a kWord that begins with a number ("-14.242152c", "12x")
  // A kNumber whose references differ by more than kRoundoffRelative of it, within steps of its
  // last digit: roundoff only where nothing else on its line varies (see classify_row).
  bool last_digits_only = false;
  double relative_spread = 0.0;  // of a real kNumber: how far the references spread, relative to it

  bool operator==(const FieldPlan&) const = default;
};

// Makes `f` a new plan, its texts keeping their room: every member, one by one (a plan is
// reset for every field of every row, and assigning a whole new one costs far more).
inline void reset(FieldPlan& f) {
  static const FieldPlan blank;
  f.kind = blank.kind;
  f.integer = blank.integer;
  f.tolerance = blank.tolerance;
  f.check.clear();
  f.low = blank.low;
  f.high = blank.high;
  f.meaning = blank.meaning;
  f.why.clear();
  f.verdict = blank.verdict;
  f.valued = blank.valued;
  f.last_digits_only = blank.last_digits_only;
  f.relative_spread = blank.relative_spread;
}

// Whether a field may be part of a label for F: a constant word that is no checked verdict
// (a label that held it would not be found when the verdict changes), and holds no value
// glued to a letter (whose digits change with the value: "-3.60c" is "-3.61c" in another run).
inline bool is_label_word(const FieldPlan& f) { return f.kind == FieldKind::kWord && !f.verdict && !f.valued; }

// The plan of token k, the same token of every reference's line, which means `meaning` there
// (`why` tells what named it so), written over `f` (whose texts keep their room); `verdict_line`:
// the line states a verification result, so a verdict word on it is checked; `pooled_relative`
// is the spread the same quantity showed before (see Observed); `memo` keeps the texts of the
// tolerances made. The check of a word is written only when it is checked (--words, or a verdict).
void plan_field(const Settings& s, std::span<const std::string_view> lines, const std::vector<LineTokens>& toks,
                std::size_t k, Meaning meaning, const std::string& why, bool verdict_line, double pooled_relative,
                ToleranceMemo& memo, FieldPlan& f);

// The visible text of token t from column `from` on.
inline std::string_view token_text(std::string_view line, const Token& t, int32_t from) {
  return visible(line).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(t.end - from));
}

// The word of token t without the tabs and colour codes at its ends; empty when it has none
// (see Token::core_start).
inline std::string_view word_text(std::string_view line, const Token& t) {
  if (!has_core(t)) return {};
  return visible(line).substr(static_cast<std::size_t>(t.core_start - 1), static_cast<std::size_t>(t.core_end - t.core_start));
}

}  // namespace draft
