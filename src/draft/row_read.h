// A matched line of every reference read as far as reading the rows in order can take it: its
// tokens, what they mean, and the plan of each field. Rows are read ahead of the planning of
// the cursor (on another thread when the references are large), so a row owns its buffers and
// keeps their room when it is reused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "draft/field_plan.h"
#include "draft/meaning.h"
#include "draft/meaning_memo.h"
#include "draft/pipeline.h"
#include "draft/planner.h"
#include "draft/tokens.h"

namespace draft {

// What the fields of one row are, and which of them are checked.
struct RowPlan {
  std::vector<FieldPlan> fields;
  int64_t beyond = 0;        // fields beyond the last column
  bool any_left_out = false; // a number left out as varying or for its meaning
};

struct ReadRow {
  std::vector<std::string_view> lines;  // one per reference, whole, as read
  std::vector<int64_t> offsets;         // where each line starts in its reference
  std::vector<LineTokens> tokens;       // of each line
  bool same_tokens = false;             // every line has as many tokens: the row can be planned
  bool notice = false;                  // when same_tokens: a warning or a note (is_notice_line)
  // When same_tokens: the meaning of each token, the first that any reference gives it, and
  // what named it so (read_row); the plan of each field (classify_row).
  std::vector<Meaning> meanings;
  std::vector<std::string> why;
  bool verdict_line = false;  // the first reference's line states a verification result
  RowPlan plan;
};

// What reading rows carries from one row to the next: the table the rows are in, and buffers
// that keep their room.
struct RowReader {
  Heading heading;                     // the column heading of the table the rows are in
  MeaningScratch meaning_scratch;
  MeaningMemo meaning_memo;            // the meanings of the kinds of lines read lately
  std::vector<Meaning> line_meanings;  // of one reference's line
  std::vector<std::string> line_why;
};

// What classifying rows carries from one row to the next.
struct alignas(kCacheLine) RowClassifier {
  Settings settings;
  // The largest roundoff each quantity showed so far, relative to its value: by the shape of
  // its line and the field (see pooled_key).
  std::unordered_map<uint64_t, double> pooled;
  ToleranceMemo tolerance_texts;

  explicit RowClassifier(const Settings& s) : settings(s) {}
};

// A line of the first reference, read as a row or not: an empty one ends the table a heading
// names, whether or not it is drafted.
void follow_passed_line(RowReader& reader, std::string_view line);

// Tokenises the lines of `row` (set, with their offsets) and reads the meanings of their
// tokens; follows the column heading.
void read_row(RowReader& reader, ReadRow& row);

// Plans each field of a row that read_row read, rows in order (a quantity keeps the roundoff
// it showed on the rows before).
void classify_row(RowClassifier& classifier, ReadRow& row);

}  // namespace draft
