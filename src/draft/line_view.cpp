// The cursor moves W, B, # and the search of F, exactly as the validator performs them.
#include "draft/line_view.h"

#include <algorithm>
#include <optional>
#include <string>

namespace draft {
namespace {

template <typename Pred>
int32_t scan_right(std::string_view line, int32_t pos, Pred keep_going) {
  if (pos > kColumns) return pos;
  pos = std::max(pos, 1);
  while (keep_going(column_char(line, pos))) {
    if (++pos == kPastEnd) break;
  }
  return pos;
}

}  // namespace

int32_t after_w(std::string_view line, int32_t pos) {
  return scan_right(line, pos, [](char c) { return !is_blank(c); });
}

int32_t after_b(std::string_view line, int32_t pos) { return scan_right(line, pos, is_blank); }

int32_t after_hash(std::string_view line, int32_t pos) {
  return scan_right(line, pos, [](char c) { return !is_number_char(c); });
}

int32_t find_from(std::string_view line, int32_t pos, std::string_view text) {
  line = visible(line);
  if (pos > kColumns || text.empty()) return 0;
  pos = std::max(pos, 1);
  if (static_cast<std::size_t>(pos) > line.size()) return 0;
  const std::size_t at = line.find(text, static_cast<std::size_t>(pos - 1));
  return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 1;
}

std::optional<std::string> hops_to(std::string_view line, int32_t pos, int32_t token_start, int32_t target) {
  std::string hops;
  while (pos != target) {
    if (pos > target || pos >= kPastEnd) return std::nullopt;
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
    if (next == pos) return std::nullopt;
    hops += move;
    pos = next;
  }
  return hops;
}

int32_t apply_hops(std::string_view line, int32_t pos, std::string_view hops) {
  for (char h : hops) pos = h == 'B' ? after_b(line, pos) : h == 'W' ? after_w(line, pos) : after_hash(line, pos);
  return pos;
}

}  // namespace draft
