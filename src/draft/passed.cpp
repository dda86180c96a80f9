/*
 * Stores passed lines end to end in one string and hands them back in order, or reads the whole
 * stretch from the reference once one line was not held.
 */
#include "draft/passed.h"

#include "draft/line_view.h"

namespace draft {

void HeldLines::restart() {
  text.clear();
  ends.clear();
  offsets.clear();
  whole = true;
}

void HeldLines::add(int64_t offset, std::optional<std::string_view> line) {
  // One gap spoils the stretch, so later lines are ignored until restart().
  if (!whole) return;
  const std::string_view shown = line ? visible(*line) : std::string_view();
  if (!line || text.size() + shown.size() > kHeldPassedBytes || ends.size() == kHeldPassedLines) {
    whole = false;
    return;
  }
  text += shown;
  ends.push_back(text.size());
  offsets.push_back(offset);
}

PassedLines::PassedLines(const Reference& source, const HeldLines& held, int64_t from, int64_t to)
    : held_(held), to_(to) {
  if (!held.whole) reader_.emplace(source, from, to);
}

bool PassedLines::next(std::string_view& line) {
  if (reader_) return reader_->next(line);
  // A line read from the stretch starts before its end: an empty last line is none.
  if (next_ == held_.ends.size() || held_.offsets[next_] >= to_) return false;
  // With ends 3, 3, 8 the lines are bytes 0-2, an empty one, and bytes 3-7.
  const std::size_t begin = next_ == 0 ? 0 : held_.ends[next_ - 1];
  line = std::string_view(held_.text).substr(begin, held_.ends[next_] - begin);
  ++next_;
  return true;
}

// Needs a next() that returned true first, since next_ is already one past the line given.
int64_t PassedLines::offset() const { return reader_ ? reader_->offset() : held_.offsets[next_ - 1]; }

}  // namespace draft
