// The instruction reader: takes one command off the front of CMDLINE, reading the next line of
// the instruction file only when nothing but blanks is left.
#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "textio/numread.h"
#include "textio/termination.h"

namespace engine {
namespace {

using textio::assign;
using textio::kBlank;

constexpr int32_t kCols = 1024;

// The stored bytes of columns a to b of CMDLINE (the blanks after them implied); empty when b < a.
std::string_view columns(const Module& m, int32_t a, int32_t b) {
  const std::string_view line = m.CMDLINE.bytes;
  if (b < a || static_cast<std::size_t>(a) > line.size()) return {};
  return line.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
}

// Columns 1 to b of CMDLINE become blanks.
void blank_columns(Module& m, int32_t b) {
  if (b < 1) return;
  std::string& line = m.CMDLINE.bytes;
  const std::size_t end = static_cast<std::size_t>(b);
  if (line.size() < end) line.resize(end, kBlank);
  std::fill_n(line.begin(), end, kBlank);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Blanks out the columns of CMDTEXT after column `last` (all of them when last is 0).
void cut_cmdtext(VSTATE& v, int32_t last) {
  if (v.CMDTEXT.bytes.size() > static_cast<std::size_t>(last)) v.CMDTEXT.bytes.resize(static_cast<std::size_t>(last));
}

// CMDTEXT becomes CMD followed by columns 2 to `last` of CMDLINE, blanks after them: what copying
// the whole line and cutting it after `last` gives, for a command that has not changed CMDLINE.
void set_cmdtext(const Module& m, VSTATE& v, int32_t last) {
  v.CMDTEXT.bytes.assign(m.CMDLINE.bytes, 0, static_cast<std::size_t>(last));
  if (!v.CMDTEXT.bytes.empty()) v.CMDTEXT.bytes[0] = v.CMD;
}

// CMDLINE becomes its columns `first` to 1024, left-adjusted: the columns before `first` and the
// blanks after them go in one erase.
void keep_from(Module& m, int32_t first) {
  std::string& line = m.CMDLINE.bytes;
  const std::size_t from = std::min(static_cast<std::size_t>(first - 1), line.size());
  std::size_t text = line.find_first_not_of(textio::kBlank, from);
  if (text == std::string::npos) text = line.size();
  std::memmove(line.data(), line.data() + text, line.size() - text);
  line.resize(line.size() - text);
  m.columns_taken += static_cast<int32_t>(text);
}

// Column of the first DELIM in CMDLINE, 0 when there is none. A blank is also found in the
// blanks after the stored bytes.
int32_t find_delim(const Module& m) {
  const std::string& line = m.CMDLINE.bytes;
  const std::size_t at = line.find(m.DELIM);
  if (at != std::string::npos) return static_cast<int32_t>(at) + 1;
  if (m.DELIM == textio::kBlank && line.size() < static_cast<std::size_t>(kCols)) {
    return static_cast<int32_t>(line.size()) + 1;
  }
  return 0;
}

// Reads a > argument (target or tolerance) from columns `first` to j - 1 of CMDLINE, j being
// the column of its closing delimiter (0 when there is none). Such a reading keeps no status:
// any failure ends the run as an unhandled failure of the in-memory read.
RunEnd read_argument(Module& m, int32_t first, int32_t j, double& target) {
  const textio::NumStatus status = textio::read_real(columns(m, 1, j - 1), target);
  if (status == textio::NumStatus::kOk) return textio::kGoOn;
  const int condition = status == textio::NumStatus::kEndOfText ? textio::kCondEndOfText : static_cast<int>(status);
  m.end_kind = EndKind::kUnhandledFailure;
  m.end_status = condition;
  m.end_condition = condition;
  m.delimiter_missing = j == 0;
  m.unread_column = m.columns_taken + first;
  // Without a closing delimiter the argument as written is the rest of the line.
  m.unread_text = textio::trim(columns(m, first, j == 0 ? kCols : j - 1));
  return textio::unhandled_failure(m.out, condition, textio::kUnitInMemory, textio::kInMemoryName, 0);
}

// Notes, for a watching tool, where an argument of > stands in the line as read.
void note_argument(Module& m, int32_t first, int32_t j, int32_t& column, int32_t& length) {
  if (m.observer == nullptr || j == 0) return;
  column = m.columns_taken + first;
  length = std::max(j - first, 0);
}

void count_command(Module& m, VSTATE& v) {
  int32_t k = 1;
  while (k < kCols && is_digit(m.CMDLINE.at(k + 1))) ++k;
  // The count's status is never looked at: whatever the reading stored stands.
  static_cast<void>(textio::read_int(columns(m, 2, k), v.NUM));
  set_cmdtext(m, v, k);
  keep_from(m, k + 1);
}

void text_command(Module& m, VSTATE& v) {
  m.DELIM = m.CMDLINE.at(2);
  blank_columns(m, 2);
  const int32_t j = find_delim(m);
  assign(v.TSTRING, columns(m, 3, j - 1));
  v.TLEN = j - 3;
  cut_cmdtext(v, j);
  keep_from(m, j + 1);
}

RunEnd target_command(Module& m, VSTATE& v) {
  m.DELIM = m.CMDLINE.at(2);
  blank_columns(m, 2);
  const int32_t j1 = find_delim(m);
  m.target_length = m.tolerance_length = -1;
  note_argument(m, 3, j1, m.target_column, m.target_length);
  if (RunEnd e = read_argument(m, 3, j1, v.TVALUE)) return e;
  v.INTMODE = columns(m, 1, j1 - 1).find('.') == std::string_view::npos;
  blank_columns(m, j1);
  const int32_t j2 = find_delim(m);
  note_argument(m, j1 + 1, j2, m.tolerance_column, m.tolerance_length);
  if (RunEnd e = read_argument(m, j1 + 1, j2, v.TOL)) return e;
  cut_cmdtext(v, j2);
  keep_from(m, j2 + 1);
  return textio::kGoOn;
}

}  // namespace

RunEnd getcmd(Module& m, VSTATE& v) {
  for (;;) {
    while (textio::is_blank(m.CMDLINE.view())) {
      if (textio::read_line(m.instructions, m.CMDLINE) != textio::LineStatus::kOk) {
        v.CMD = ' ';  // no command is running
        return error(m, v, "End of Instruction Stream");
      }
      ++m.instruction_line;
      m.columns_taken = 0;
      if (m.observer != nullptr) m.line_as_read = m.CMDLINE.bytes;
      keep_from(m, 1);  // left-adjusted
    }
    m.command_column = m.columns_taken + 1;

    char letter = m.CMDLINE.at(1);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    v.CMD = letter;

    if (letter == '!') {
      // A comment: the rest of the line is dropped, and the next command comes from the next line.
      set_cmdtext(m, v, kCols);
      m.CMDLINE.bytes.clear();
      continue;
    }
    if (textio::member(letter, "+-NP")) {
      count_command(m, v);
    } else if (textio::member(letter, "F=R")) {
      set_cmdtext(m, v, kCols);  // cut once the closing delimiter is found
      text_command(m, v);
    } else if (letter == '>') {
      set_cmdtext(m, v, kCols);
      if (RunEnd e = target_command(m, v)) return e;
    } else {
      set_cmdtext(m, v, 1);
      keep_from(m, 2);
    }
    return textio::kGoOn;
  }
}

}  // namespace engine
