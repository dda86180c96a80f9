// A line as the validator sees it, and the cursor moves of the instruction language on it.
// Columns are counted from 1; a line has kColumns columns, the ones after its text are blanks,
// and the cursor kPastEnd is past the last column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace draft {

inline constexpr int32_t kColumns = 1024;
inline constexpr int32_t kPastEnd = kColumns + 1;

// The part of a line the validator keeps: its first kColumns columns.
inline std::string_view visible(std::string_view line) { return line.substr(0, kColumns); }

// The character in column `col` of a visible line; a blank beyond its text.
inline char column_char(std::string_view line, int32_t col) {
  return col >= 1 && col <= static_cast<int32_t>(line.size()) ? line[static_cast<std::size_t>(col - 1)] : ' ';
}

// Blanks for W and B: the blank and the backspace (a tab is none).
inline bool is_blank(char c) { return c == ' ' || c == '\b'; }
// The characters # stops at.
inline bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// The cursor after W, B and # from `pos` on a visible line.
int32_t after_w(std::string_view line, int32_t pos);
int32_t after_b(std::string_view line, int32_t pos);
int32_t after_hash(std::string_view line, int32_t pos);

// The column at which F, searching the visible line from `pos`, finds `text` (which ends in a
// character that is no blank); 0 when the line holds it nowhere from `pos` on.
int32_t find_from(std::string_view line, int32_t pos, std::string_view text);

// The moves (B, W and #, one letter each) that walk the cursor from `pos` to column `target`
// of the token that begins at `token_start`: B over blanks, W over the tokens before it, # to
// the number within it; nullopt when they cannot stop there.
std::optional<std::string> hops_to(std::string_view line, int32_t pos, int32_t token_start, int32_t target);

// The cursor after the moves `hops` from `pos`.
int32_t apply_hops(std::string_view line, int32_t pos, std::string_view hops);

}  // namespace draft
