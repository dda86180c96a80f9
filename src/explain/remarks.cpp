// A character that no command took is skipped by the validator one at a time. A letter among
// them means words were written as commands; a digit after a count letter and a blank was meant
// as its count.
#include "explain/remarks.h"

#include <algorithm>

#include "engine/rules.h"
#include "textio/chars.h"

namespace explain {
namespace {

// Commands listed in a warning before "...".
constexpr std::size_t kLettersListed = 6;

using textio::is_digit;
using textio::is_letter;

// The command that covers column `col`, or null.
const Covered* covering(std::span<const Covered> covered, int32_t col) {
  // Both ends are inclusive. The null result also serves column 0, which the backward walk in
  // check_instruction_line can reach.
  for (const Covered& c : covered) {
    if (col >= c.first && col <= c.last) return &c;
  }
  return nullptr;
}

// Entries whose letter is a blank are passed over and do not count toward the limit. A seventh
// letter is not listed but adds the "...".
std::string ran_letters(std::span<const Covered> covered) {
  std::string list;
  std::size_t listed = 0;
  for (const Covered& c : covered) {
    if (c.letter == ' ') continue;
    if (listed == kLettersListed) {
      list += ", ...";
      break;
    }
    if (listed > 0) list += ", ";
    list += c.letter;
    list += " (column " + std::to_string(c.first) + ")";
    ++listed;
  }
  return list;
}

}  // namespace

// One scan serves both checks. Skipped digits meant as a count return their remark at once, so
// they take precedence; a skipped letter is only remembered and judged after the scan.
std::optional<LineRemark> check_instruction_line(std::string_view line, std::span<const Covered> covered,
                                                 int32_t end_column) {
  const int32_t last = std::min(static_cast<int32_t>(line.size()), end_column);
  int32_t first_skipped_letter = 0;
  for (int32_t col = 1; col <= last; ++col) {
    const char c = line[static_cast<std::size_t>(col - 1)];
    if (c == ' ' || covering(covered, col) != nullptr) continue;
    const engine::CommandRule* rule = engine::command_rule(c);
    // This test comes before those for letters and digits, so the text of a proper remark raises
    // no warning.
    if (rule != nullptr && rule->shape == engine::ArgumentShape::kComment) break;  // nothing after it is read
    if (is_letter(c) && first_skipped_letter == 0) first_skipped_letter = col;
    // Only the first digit of a group passes, at column 1 or after a blank, so "12" is looked at
    // once and digits glued to other characters are left alone.
    if (is_digit(c) && (col == 1 || line[static_cast<std::size_t>(col - 2)] == ' ')) {
      int32_t before = col - 1;
      while (before >= 1 && line[static_cast<std::size_t>(before - 1)] == ' ') --before;
      const Covered* counted = covering(covered, before);
      // The command before the blanks must be a single column wide, which means it has no count or
      // argument of its own, and it must be one that takes a count.
      if (counted != nullptr && counted->last == before && counted->first == counted->last &&
          engine::takes_count(counted->letter)) {
        // `end` is the column of the last digit, so as an index it points one past it. For a
        // letter at column 1 and "12" at 3 and 4, col is 3, end stops at 4 and the substring is
        // the 2 characters from index 2.
        int32_t end = col;
        while (end < last && is_digit(line[static_cast<std::size_t>(end)])) ++end;
        const std::string digits(line.substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(end - col + 1)));
        LineRemark remark;
        remark.column = col;
        remark.message = "the digits '" + digits + "' are skipped: " + counted->letter +
                         " takes no count after a blank and repeats the previous count";
        remark.note = "write the count right after the letter: ";
        remark.note += counted->letter;
        remark.note += digits;
        return remark;
      }
    }
  }
  // The warning needs both signs: a skipped letter, and at least one command that ran. Stray
  // punctuation alone is not reported.
  if (first_skipped_letter == 0 || covered.empty()) return std::nullopt;

  const std::size_t text_at = line.find_first_not_of(' ');
  LineRemark remark;
  // Points at the first command that ran rather than at the first skipped letter, as the unwanted
  // command is what does the harm.
  remark.column = covered.front().first;
  // A line led by '#' gets its own wording, because '#' itself runs as a command here.
  if (text_at != std::string_view::npos && line[text_at] == '#') {
    remark.message = "this line reads like a remark, but '#' is a command (it " +
                     std::string(engine::command_does('#')) + "), and so are the command letters after it: " +
                     ran_letters(covered);
  } else {
    remark.message = "this line reads like a remark, but its command letters run as commands: " + ran_letters(covered);
  }
  remark.note = "the validator skips the other characters one at a time; start a remark with '!', which " +
                std::string(engine::command_does('!'));
  return remark;
}

}  // namespace explain
