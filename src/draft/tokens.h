// The fields of a line: its tokens (runs of characters between blanks, as W and B see them),
// which of them hold a number that the validator reads exactly, and the line's shape, by which
// lines of several references are matched.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace draft {

struct Token {
  int32_t start = 0;         // first column
  int32_t end = 0;           // the column after it: a blank's, or kPastEnd
  int32_t number_start = 0;  // column where its number begins; 0 for a word
  bool cut = false;          // the token runs on past the last column
  bool integer_form = false; // the number is written without period and exponent
  double value = 0.0;        // the number, as the validator reads the field from number_start
  // The word without the tabs and colour codes (escape sequences) at its ends, which W and B
  // do not take apart from it: its columns, or core_start == core_end when a tab or a colour
  // code stands inside it or it holds nothing else. For a word only.
  int32_t core_start = 0;
  int32_t core_end = 0;
};

// Whether the token is a word with nothing around it but tabs and colour codes.
inline bool has_core(const Token& t) { return t.number_start == 0 && t.core_end > t.core_start; }

struct LineTokens {
  std::vector<Token> tokens;  // within the visible columns
  int32_t beyond = 0;         // tokens that begin after the last column
};

// Splits a line (the whole of it) into tokens. A token holds a number when the field from its
// first character, or from its first number character after a prefix that ends in punctuation
// (`time=1.85`), reads as a number with nothing but punctuation after the number itself
// (`1.5,` but not `1,234` or `3/4`): `12x`, `Time`, `3*2.5`, `2004-05-12` are words.
void tokenize(std::string_view line, LineTokens& out);

// The number at the start of `field` if the validator reads the whole field as exactly that
// number (see tokenize); false for a word.
bool read_number_field(std::string_view field, double& value, bool& integer_form);

// Whether read_number_field takes `field` as a number, without reading its value where its
// shape already says so.
bool is_number_field(std::string_view field);

// A hash of the line's shape: its tokens with their numbers and digits masked, blank runs as
// one blank. Lines of the same shape differ only in numbers, digits within words and spacing.
uint64_t shape_hash(std::string_view line, const LineTokens& tokens);

// A hash of the line's coarse shape: how many tokens it has and which of them are numbers.
uint64_t coarse_hash(const LineTokens& tokens);

// The coarse shape of a line and the column of its first token when that is a word: rows of
// one table share it, and so do lines whose words differ between runs (a date, a host).
// Folded to 32 bits: a rare collision only joins two kinds of rows.
uint32_t row_key(const LineTokens& tokens);

// The keys by which the lines of references are matched.
struct LineKeys {
  uint64_t shape = 0;  // shape_hash
  uint32_t row = 0;    // row_key
};

// The keys of a line, as shape_hash and row_key give them from its tokens, in one pass over
// its bytes that reads no number's value.
LineKeys line_keys(std::string_view line);

}  // namespace draft
