// The instruction reader: takes one command off the front of CMDLINE, reading the next line of
// the instruction file only when nothing but blanks is left.
#include "engine/kxvalidator.h"
#include "textio/numread.h"
#include "textio/termination.h"

namespace kxvalidator {
namespace {

using textio::assign;
using textio::assign_part;
using textio::left_adjust;
using textio::part;

constexpr int32_t kCols = 1024;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Blanks out the columns of CMDTEXT after column `last` (all of them when last is 0).
void cut_cmdtext(VSTATE& v, int32_t last) {
  if (v.CMDTEXT.bytes.size() > static_cast<std::size_t>(last)) v.CMDTEXT.bytes.resize(static_cast<std::size_t>(last));
}

// CMDLINE becomes its columns `first` to 1024, left-adjusted.
void keep_from(Module& m, int32_t first) { assign(m.CMDLINE, left_adjust(part(m.CMDLINE.view(), first, kCols))); }

// Column of the next DELIM in CMDLINE, 0 when there is none.
int32_t find_delim(const Module& m) {
  const char d = m.DELIM;
  return textio::search(m.CMDLINE.view(), TextView(std::string_view(&d, 1)));
}

// Reads a > argument (target or tolerance) from a part of CMDLINE. Such a reading keeps no
// status: any failure ends the run as an unhandled failure of the in-memory read.
RunEnd read_argument(const Module& m, TextView text, double& target) {
  const int32_t status = textio::read_real(text.bytes, target);
  if (status == textio::kNumOk) return textio::kGoOn;
  const int condition = status == textio::kNumEnd ? textio::kCondEndOfText : status;
  return textio::unhandled_failure(m.out, condition, textio::kUnitInMemory, textio::kInMemoryName, 0);
}

void count_command(Module& m, VSTATE& v) {
  int32_t k = 1;
  while (k < kCols && is_digit(m.CMDLINE.at(k + 1))) ++k;
  v.IOS = textio::read_int(part(m.CMDLINE.view(), 2, k).bytes, v.NUM);
  cut_cmdtext(v, k);
  keep_from(m, k + 1);
}

void text_command(Module& m, VSTATE& v) {
  m.DELIM = m.CMDLINE.at(2);
  assign_part(m.CMDLINE, 1, 2, TextView());
  const int32_t j = find_delim(m);
  assign(v.TSTRING, part(m.CMDLINE.view(), 3, j - 1));
  v.TLEN = j - 3;
  cut_cmdtext(v, j);
  keep_from(m, j + 1);
}

RunEnd target_command(Module& m, VSTATE& v) {
  m.DELIM = m.CMDLINE.at(2);
  assign_part(m.CMDLINE, 1, 2, TextView());
  const int32_t j1 = find_delim(m);
  const TextView target = part(m.CMDLINE.view(), 1, j1 - 1);
  if (RunEnd e = read_argument(m, target, v.TVALUE)) return e;
  v.INTMODE = target.bytes.find('.') == std::string_view::npos;
  assign_part(m.CMDLINE, 1, j1, TextView());
  const int32_t j2 = find_delim(m);
  if (RunEnd e = read_argument(m, part(m.CMDLINE.view(), 1, j2 - 1), v.TOL)) return e;
  cut_cmdtext(v, j2);
  keep_from(m, j2 + 1);
  return textio::kGoOn;
}

}  // namespace

RunEnd getcmd(Module& m, VSTATE& v) {
  for (;;) {
    while (textio::is_blank(m.CMDLINE.view())) {
      v.IOS = textio::read_line(m.instructions, m.CMDLINE);
      if (v.IOS != textio::kOk) return error(m, v, "End of Instruction Stream");
      assign(m.CMDLINE, left_adjust(m.CMDLINE.view()));
    }

    char letter = m.CMDLINE.at(1);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    v.CMD = letter;
    v.CMDTEXT.bytes = m.CMDLINE.bytes;
    v.CMDTEXT.bytes[0] = letter;

    if (letter == '!') {
      // A comment: the rest of the line is dropped, and the next command comes from the next line.
      m.CMDLINE.bytes.clear();
      continue;
    }
    if (textio::member(letter, "+-NP")) {
      count_command(m, v);
    } else if (textio::member(letter, "F=R")) {
      text_command(m, v);
    } else if (letter == '>') {
      if (RunEnd e = target_command(m, v)) return e;
    } else {
      cut_cmdtext(v, 1);
      keep_from(m, 2);
    }
    return textio::kGoOn;
  }
}

}  // namespace kxvalidator
