// The lines a reference passed since its last line with checks, in which F would find a label
// or a heading first: held in memory while they are few and short (a row's lines come at hand
// when it is passed), so that each label tried searches them in place; else read again from
// the reference, which costs no memory however long the stretch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draft/reference.h"

namespace draft {

// Passed lines are held while they take at most this many bytes and lines, per reference.
inline constexpr std::size_t kHeldPassedBytes = std::size_t{1} << 16;
inline constexpr std::size_t kHeldPassedLines = 4096;

struct HeldLines {
  std::string text;                // their visible columns, one after another
  std::vector<std::size_t> ends;   // where each ends in `text`
  std::vector<int64_t> offsets;    // where each starts in the reference
  bool whole = true;               // every line passed since the last check is held

  // A new stretch: nothing passed yet.
  void restart();
  // A line passed: held when its text is given and there is room, else the stretch is read again.
  void add(int64_t offset, std::optional<std::string_view> line);
};

// The passed lines from byte `from` (the first) to the one before byte `to`, each as the
// validator sees it (its visible columns are what a search looks at), in order.
class PassedLines {
 public:
  PassedLines(const Reference& source, const HeldLines& held, int64_t from, int64_t to);
  bool next(std::string_view& line);
  int64_t offset() const;  // where the last line given starts

 private:
  const HeldLines& held_;
  int64_t to_;
  std::optional<LineReader> reader_;  // when not every line is held
  std::size_t next_ = 0;              // the next held line
};

}  // namespace draft
