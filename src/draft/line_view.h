// A line as the validator sees it, and the cursor moves of the instruction language on it,
// carried out by the engine's own rules (engine/rules.h). Columns are counted from 1; a line has
// kColumns columns, the ones after its text are blanks, and the cursor kPastEnd is past the last
// column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/rules.h"
#include "textio/chars.h"
#include "textio/line_rules.h"

namespace draft {

inline constexpr int32_t kColumns = engine::kLastColumn;
inline constexpr int32_t kPastEnd = engine::kPastEnd;

// The part of a line the validator keeps: its first kColumns columns.
inline std::string_view visible(std::string_view line) { return textio::held_columns(line); }

// The character in column `col` of a visible line; a blank beyond its text.
inline char column_char(std::string_view line, int32_t col) { return textio::TextView(line).at(col); }

// Blanks for W and B: the blank and the backspace (a tab is none).
inline bool is_blank(char c) { return textio::in_class(c, textio::kCursorBlank); }
// The characters # stops at.
inline bool is_number_char(char c) { return textio::in_class(c, textio::kNumberStart); }

// The cursor after W, B and # from `pos` on a visible line.
int32_t after_w(std::string_view line, int32_t pos);
int32_t after_b(std::string_view line, int32_t pos);
int32_t after_hash(std::string_view line, int32_t pos);

// The column at which F, searching the visible line from `pos`, finds `text` (which ends in a
// character that is no blank); 0 when the line holds it nowhere from `pos` on.
int32_t find_from(std::string_view line, int32_t pos, std::string_view text);

// The moves (B, W and #, one letter each) that walk the cursor from `pos` to column `target`
// of the token that begins at `token_start`: B over blanks, W over the tokens before it, # to
// the number within it, put in `hops`; false when they cannot stop there.
bool hops_to(std::string_view line, int32_t pos, int32_t token_start, int32_t target, std::string& hops);

// The cursor after the moves `hops` from `pos`.
int32_t apply_hops(std::string_view line, int32_t pos, std::string_view hops);

}  // namespace draft
