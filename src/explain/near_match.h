// For an F that ran off the end of the test file: where its text nearly stands (the same text
// up to case or runs of blanks) after the place the search began, and where it stands exactly
// before that place (F never looks back).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace explain {

struct NearMatch {
  int64_t line = 0;
  int32_t column = 0;        // first column of the match
  int32_t length = 0;        // columns it takes in the line
  bool case_differs = false;
  bool blanks_differ = false;
  std::string line_text;     // the whole line
};

struct SearchStory {
  std::string start_line;                 // the line where the search began (empty before line 1)
  std::optional<NearMatch> near_after;    // the first near match from the start of the search on
  std::optional<NearMatch> exact_before;  // the last exact match before the start of the search
};

// Where `text` stands in `line` from column `from` on, up to case and runs of blanks: the first
// column and the length of the match, or nothing.
std::optional<NearMatch> find_loosely(std::string_view line, int32_t from, std::string_view text);

// Reads the test file (read-only) and tells both stories; `from_line` 0 is before line 1.
SearchStory look_around(const std::string& path, int64_t from_line, int32_t from_column, std::string_view text);

}  // namespace explain
