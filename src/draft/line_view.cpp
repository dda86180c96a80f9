// The cursor moves W, B, # and the search of F, by the engine's rules, and the moves that reach a column.
#include "draft/line_view.h"

#include <algorithm>
#include <string>

namespace draft {

// Each move is computed by the engine on the held columns of the line alone, and hops_to builds
// its walk from the same three moves that apply_hops replays, so both follow one set of rules.
int32_t after_w(std::string_view line, int32_t pos) { return engine::column_after_w(visible(line), pos); }
int32_t after_b(std::string_view line, int32_t pos) { return engine::column_after_b(visible(line), pos); }
int32_t after_hash(std::string_view line, int32_t pos) { return engine::column_after_hash(visible(line), pos); }

int32_t find_from(std::string_view line, int32_t pos, std::string_view text) {
  // An empty text gives 0, the same answer as a text that is not found, without asking the engine.
  if (text.empty()) return 0;
  return engine::found_column(textio::TextView(visible(line), kColumns - static_cast<int32_t>(visible(line).size())),
                              pos, textio::TextView(text));
}

bool hops_to(std::string_view line, int32_t pos, int32_t token_start, int32_t target, std::string& hops) {
  hops.clear();
  while (pos != target) {
    // Tested before each move, so a move that jumped over the target ends the search too.
    if (pos > target || pos >= kPastEnd) return false;
    const char c = column_char(line, pos);
    char move;
    int32_t next;
    if (is_blank(c)) {
      move = 'B';
      next = after_b(line, pos);
    } else if (pos >= token_start) {
      move = '#';
      next = after_hash(line, pos);
    } else {
      move = 'W';
      next = after_w(line, pos);
    }
    // A move that stays in place would repeat forever.
    if (next == pos) return false;
    hops += move;
    pos = next;
  }
  return true;
}

int32_t apply_hops(std::string_view line, int32_t pos, std::string_view hops) {
  // Letters other than B and W count as #; empty hops return pos unchanged.
  for (char h : hops) pos = h == 'B' ? after_b(line, pos) : h == 'W' ? after_w(line, pos) : after_hash(line, pos);
  return pos;
}

}  // namespace draft
