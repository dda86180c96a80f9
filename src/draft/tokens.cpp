// Tokens of a line and the numbers the validator reads in them.
#include "draft/tokens.h"

#include <algorithm>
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
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\x1b'; })) {  // the word alone
    t.core_start = start;
    t.core_end = start + static_cast<int32_t>(text.size());
    return;
  }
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

// Whether the field holds only the characters of a number up to its end (the first
// terminator), a digit among them and none after it: the fields worth reading as a number.
// `end` is where it ends; `integer_form` whether it has neither a point nor an exponent.
bool number_characters(std::string_view field, std::size_t& end, bool& integer_form) {
  bool digit = false;
  integer_form = true;
  for (end = 0; end < field.size() && !is_terminator(field[end]); ++end) {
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
  return true;
}

// Mantissas of more digits, and exponents of more digits, are left to the reading itself.
constexpr int kPlainMantissaDigits = 100;
constexpr int kPlainExponentDigits = 3;
// A plain number whose digits and exponent add up to less than this lies far below the
// largest double, so the reading never finds it too large.
constexpr int kPlainDecades = 300;

// What the shape of a field that begins with a number character says, without its value.
enum class FieldShape : uint8_t {
  kNumber,  // the validator reads it as a number
  kWord,    // a plain number with digits after it (1,234 or 3/4)
  kAsk,     // no plain shape: only the reading knows
};

// The plainest shape the validator reads as a number, whatever its value: a sign, digits with
// at most one point, and an exponent of "e", "E", "d" or "D", a sign and one to three digits,
// far from overflowing; then the field's end or a terminator, and no digit after it.
FieldShape plain_shape(std::string_view field) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  if (i < n && textio::is_sign(field[i])) ++i;
  int digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (is_digit(field[i])) {
      ++digits;
    } else if (field[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > kPlainMantissaDigits) return FieldShape::kAsk;
  if (i < n && !is_terminator(field[i])) {
    const char letter = static_cast<char>(field[i] | 0x20);
    if (letter != 'e' && letter != 'd') return FieldShape::kAsk;
    ++i;
    const bool negative = i < n && field[i] == '-';
    if (i < n && textio::is_sign(field[i])) ++i;
    const std::size_t exponent_start = i;
    int exponent = 0;
    for (; i < n && is_digit(field[i]) && i - exponent_start < kPlainExponentDigits; ++i) {
      exponent = exponent * 10 + (field[i] - '0');
    }
    if (i == exponent_start || (!negative && exponent + digits >= kPlainDecades)) return FieldShape::kAsk;
    if (i < n && !is_terminator(field[i])) return FieldShape::kAsk;
  }
  for (; i < n; ++i) {
    if (is_digit(field[i])) return FieldShape::kWord;
  }
  return FieldShape::kNumber;
}

// Where the number of a token's visible text may begin: its first number character, or the one
// after a "=" that follows a key with a digit in it ("HPL_Anorm1=10096.6", "FFT_235=0"); npos
// when it holds none, or when the number is glued to a word before it ("node017").
std::size_t number_offset(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size() && !is_number_char(text[offset])) ++offset;
  if (offset == text.size()) return std::string_view::npos;
  if (offset == 0 || !is_word_char(text[offset - 1])) return offset;  // the prefix ends in punctuation
  if (const auto eq = text.find('='); eq != std::string_view::npos && eq > offset && eq + 1 < text.size() &&
                                      is_number_char(text[eq + 1])) {
    return eq + 1;  // after "=", which is no word character
  }
  return std::string_view::npos;
}

// Calls `take(start, col, text)` for each token of `line` that begins within the visible
// columns: its first column, the column after it (past kPastEnd when it is cut) and its visible
// text. Returns how many tokens begin beyond the last column.
template <typename Take>
int32_t walk_tokens(std::string_view line, Take take) {
  const std::string_view shown = visible(line);
  const auto size = static_cast<int32_t>(line.size());
  int32_t beyond = 0;
  int32_t col = 1;
  while (col <= size) {
    if (is_blank(line[static_cast<std::size_t>(col - 1)])) {
      ++col;
      continue;
    }
    const int32_t start = col;
    while (col <= size && !is_blank(line[static_cast<std::size_t>(col - 1)])) ++col;
    if (start > kColumns) {
      ++beyond;
      continue;
    }
    const int32_t end = std::min(col, kPastEnd);
    take(start, col, shown.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start)));
  }
  return beyond;
}

// The hash of a word in the line's shape: its digits masked, a run of them as one "0".
void mix_word(uint64_t& h, std::string_view text) {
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

// The hash of a number in the line's shape: the prefix before it, and "#".
void mix_number(uint64_t& h, std::string_view prefix) {
  for (char c : prefix) mix(h, c);
  mix(h, '#');
}

// Mixes the rest of a token's visible text into the shape hash `h` as shape_hash does, from
// `off`, its first number character (the bytes before it, no digit among them, are mixed
// already), and tells whether it holds a number (as tokenize finds it).
bool mix_token_rest(uint64_t& h, std::string_view text, std::size_t off) {
  if (off == 0 || !is_word_char(text[off - 1])) {
    if (is_number_field(text.substr(off))) {
      mix(h, '#');
      return true;
    }
  } else if (const auto eq = text.find('='); eq != std::string_view::npos && eq > off && eq + 1 < text.size() &&
                                             is_number_char(text[eq + 1]) && is_number_field(text.substr(eq + 1))) {
    mix_number(h, text.substr(off, eq + 1 - off));  // a key with a digit in it: its value after the "="
    return true;
  }
  mix_word(h, text.substr(off));
  return false;
}

// The row key from the coarse hash and the column of the first token when that is a word.
uint32_t fold_row_key(uint64_t coarse, bool word_first, int32_t first_start) {
  if (word_first) coarse ^= static_cast<uint64_t>(first_start) * uint64_t{0x9E3779B97F4A7C15};
  return static_cast<uint32_t>(coarse ^ (coarse >> 32));
}

}  // namespace

bool read_number_field(std::string_view field, double& value, bool& integer_form) {
  std::size_t end = 0;
  if (!number_characters(field, end, integer_form)) return false;
  // NaN is never read: still NaN after a good status means the field gave no value.
  double read = std::numeric_limits<double>::quiet_NaN();
  if (textio::read_real(field, read) != textio::NumStatus::kOk || std::isnan(read)) return false;
  value = read;
  return true;
}

bool is_number_field(std::string_view field) {
  switch (plain_shape(field)) {
    case FieldShape::kNumber:
      return true;
    case FieldShape::kWord:
      return false;
    case FieldShape::kAsk:
      break;
  }
  double value = 0.0;
  bool integer_form = false;
  return read_number_field(field, value, integer_form);
}

void tokenize(std::string_view line, LineTokens& out) {
  out.tokens.clear();
  out.beyond = walk_tokens(line, [&](int32_t start, int32_t col, std::string_view text) {
    Token& t = out.tokens.emplace_back();
    t.start = start;
    t.cut = col > kPastEnd;
    t.end = std::min(col, kPastEnd);
    const std::size_t offset = number_offset(text);
    if (offset != std::string_view::npos && read_number_field(text.substr(offset), t.value, t.integer_form)) {
      t.number_start = start + static_cast<int32_t>(offset);
    } else {
      find_core(text, start, t);
    }
  });
}

uint64_t shape_hash(std::string_view line, const LineTokens& tokens) {
  uint64_t h = kFnvBasis;
  const std::string_view shown = visible(line);
  for (const Token& t : tokens.tokens) {
    const auto text = shown.substr(static_cast<std::size_t>(t.start - 1), static_cast<std::size_t>(t.end - t.start));
    if (t.number_start > 0) {
      mix_number(h, text.substr(0, static_cast<std::size_t>(t.number_start - t.start)));
    } else {
      mix_word(h, text);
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

uint32_t row_key(const LineTokens& tokens) {
  const bool word_first = !tokens.tokens.empty() && tokens.tokens[0].number_start == 0;
  return fold_row_key(coarse_hash(tokens), word_first, word_first ? tokens.tokens[0].start : 0);
}

LineKeys line_keys(std::string_view line) {
  uint64_t shape = kFnvBasis;
  uint64_t coarse = kFnvBasis;
  bool first = true, word_first = false;
  int32_t first_start = 0;
  int32_t beyond = 0;
  const std::size_t size = line.size();
  const std::size_t shown = visible(line).size();
  // The tokens as tokenize finds them (walk_tokens), each passed once where it holds no number.
  for (std::size_t i = 0; i < size;) {
    if (is_blank(line[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (start >= shown) {  // begins beyond the last column
      ++beyond;
      while (i < size && !is_blank(line[i])) ++i;
      continue;
    }
    // The bytes before its first number character, mixed as they are passed: all of a word
    // that holds none.
    for (; i < shown && !textio::in_class(line[i], textio::kCursorBlank | textio::kNumberStart); ++i) mix(shape, line[i]);
    const std::size_t off = i - start;
    bool number = false;
    if (i < shown && !is_blank(line[i])) {
      while (i < size && !is_blank(line[i])) ++i;
      number = mix_token_rest(shape, line.substr(start, std::min(i, shown) - start), off);
    } else {
      while (i < size && !is_blank(line[i])) ++i;  // past the last column
    }
    mix(shape, ' ');
    mix(coarse, number ? '#' : 'w');
    if (first) {
      first = false;
      word_first = !number;
      first_start = static_cast<int32_t>(start) + 1;
    }
  }
  mix(shape, static_cast<char>(beyond & 0x7f));
  mix(coarse, static_cast<char>(beyond & 0x7f));
  return {shape, fold_row_key(coarse, word_first, first_start)};
}

}  // namespace draft
