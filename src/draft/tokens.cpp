// Tokens of a line and the numbers the validator reads in them.
#include "draft/tokens.h"

#include <cmath>
#include <limits>

#include "draft/line_view.h"
#include "textio/chars.h"
#include "textio/numfield.h"
#include "textio/numread.h"

namespace draft {
namespace {

using textio::is_digit;
using textio::is_word_char;
using textio::numfield::is_exponent_letter;
// A token holds no blank, so of the characters that end a number field only tab, ",", "/" and
// ")" can stand in it.
using textio::numfield::is_terminator;

constexpr uint64_t kFnvBasis = 1469598103934665603ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;

void mix(uint64_t& h, char c) {
  h ^= static_cast<unsigned char>(c);
  h *= kFnvPrime;
}

// The length of the tab or escape sequence at the start of `text` (0 when there is none): a
// control sequence is ESC [, parameter and intermediate bytes, and a final byte; any other
// escape is ESC and one character.
std::size_t junk_at(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '\t') return 1;
  if (text[0] != '\x1b') return 0;
  if (text.size() < 2) return 1;
  if (text[1] != '[') return 2;
  std::size_t i = 2;
  while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x3f) ++i;
  return i < text.size() && text[i] >= 0x40 && text[i] <= 0x7e ? i + 1 : i;
}

// The columns of the word within `text` (which starts in column `start`), as Token::core_start
// and core_end say.
void find_core(std::string_view text, int32_t start, Token& t) {
  std::size_t from = 0;
  while (std::size_t n = junk_at(text.substr(from))) from += n;
  // The core ends before the first tab or escape after it; only junk may follow.
  std::size_t to = from;
  while (to < text.size() && text[to] != '\t' && text[to] != '\x1b') ++to;
  std::size_t rest = to;
  while (std::size_t n = junk_at(text.substr(rest))) rest += n;
  if (to == from || rest != text.size()) return;
  t.core_start = start + static_cast<int32_t>(from);
  t.core_end = start + static_cast<int32_t>(to);
}

}  // namespace

bool read_number_field(std::string_view field, double& value, bool& integer_form) {
  std::size_t end = 0;
  bool digit = false;
  integer_form = true;
  for (; end < field.size() && !is_terminator(field[end]); ++end) {
    const char c = field[end];
    if (is_digit(c)) {
      digit = true;
    } else if (c == '.' || is_exponent_letter(c) || ((c == '+' || c == '-') && end > 0)) {
      integer_form = false;
    } else if (c != '+' && c != '-') {
      return false;  // a letter, "*", "%": a word
    }
  }
  if (!digit) return false;
  for (std::size_t i = end; i < field.size(); ++i) {
    if (is_digit(field[i])) return false;  // 1,234 or 3/4: more than one number
  }
  // NaN is never read: still NaN after a good status means the field gave no value.
  double read = std::numeric_limits<double>::quiet_NaN();
  if (textio::read_real(field, read) != textio::NumStatus::kOk || std::isnan(read)) return false;
  value = read;
  return true;
}

void tokenize(std::string_view line, LineTokens& out) {
  out.tokens.clear();
  out.beyond = 0;
  const std::string_view shown = visible(line);
  const auto size = static_cast<int32_t>(line.size());
  int32_t col = 1;
  while (col <= size) {
    if (is_blank(column_char(line, col))) {
      ++col;
      continue;
    }
    const int32_t start = col;
    while (col <= size && !is_blank(line[static_cast<std::size_t>(col - 1)])) ++col;
    if (start > kColumns) {
      ++out.beyond;
      continue;
    }
    Token t;
    t.start = start;
    t.cut = col > kPastEnd;
    t.end = std::min(col, kPastEnd);
    const std::string_view text = shown.substr(static_cast<std::size_t>(start - 1),
                                               static_cast<std::size_t>(t.end - start));
    std::size_t offset = 0;
    while (offset < text.size() && !is_number_char(text[offset])) ++offset;
    // A key with a digit in it ("HPL_Anorm1=10096.6", "FFT_235=0") holds its value after the
    // '=' all the same.
    if (const auto eq = text.find('='); offset < text.size() && offset > 0 && is_word_char(text[offset - 1]) &&
                                        eq != std::string_view::npos && eq > offset && eq + 1 < text.size() &&
                                        is_number_char(text[eq + 1])) {
      offset = eq + 1;
    }
    const bool prefix_ends_in_punctuation =
        offset == 0 || !is_word_char(text[offset - 1]);
    if (offset < text.size() && prefix_ends_in_punctuation &&
        read_number_field(text.substr(offset), t.value, t.integer_form)) {
      t.number_start = start + static_cast<int32_t>(offset);
    } else {
      find_core(text, start, t);
    }
    out.tokens.push_back(t);
  }
}

uint64_t shape_hash(std::string_view line, const LineTokens& tokens) {
  uint64_t h = kFnvBasis;
  const std::string_view shown = visible(line);
  for (const Token& t : tokens.tokens) {
    const auto text = shown.substr(static_cast<std::size_t>(t.start - 1), static_cast<std::size_t>(t.end - t.start));
    if (t.number_start > 0) {
      for (char c : text.substr(0, static_cast<std::size_t>(t.number_start - t.start))) mix(h, c);
      mix(h, '#');
    } else {
      bool in_digits = false;
      for (char c : text) {
        if (is_digit(c)) {
          if (!in_digits) mix(h, '0');
          in_digits = true;
        } else {
          mix(h, c);
          in_digits = false;
        }
      }
    }
    mix(h, ' ');
  }
  mix(h, static_cast<char>(tokens.beyond & 0x7f));
  return h;
}

uint64_t coarse_hash(const LineTokens& tokens) {
  uint64_t h = kFnvBasis;
  for (const Token& t : tokens.tokens) mix(h, t.number_start > 0 ? '#' : 'w');
  mix(h, static_cast<char>(tokens.beyond & 0x7f));
  return h;
}

}  // namespace draft
