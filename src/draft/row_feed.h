// The rows of the draft in the order of the first reference's lines: the references read
// together along their matches, each line passed or left out (with the comment that says
// why), the start of each benchmark of a suite, and each chosen row read (read_row), handed on
// in batches that the classifying (classify_batch) and the planning take in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draft/line_choice.h"
#include "draft/pipeline.h"
#include "draft/planner.h"
#include "draft/reference.h"
#include "draft/row_read.h"
#include "draft/structure.h"
#include "draft/suite.h"

namespace draft {

// A batch ends after this many rows, once its lines or its text for the draft hold this many
// bytes, or after this many steps: lines passed or left out are steps without a row, and a
// stretch of them must not gather into one batch as large as the references.
inline constexpr std::size_t kBatchRows = 256;
inline constexpr std::size_t kBatchBytes = std::size_t{1} << 18;
inline constexpr std::size_t kBatchSteps = 4096;

// One step of the draft, in order.
struct FeedStep {
  enum class Kind : uint8_t {
    kText,  // text for the draft: FeedBatch::text from `offset`, `length` bytes
    kPass,  // a line of reference `ref`, `length` bytes from `offset`, that no check uses
    kRow,   // FeedBatch::rows[row], to plan
    kBenchmarkEnd,  // a benchmark of a suite ends before this line: its name is text as for kText
  };
  Kind kind = Kind::kText;
  uint32_t ref = 0;
  int64_t offset = 0;
  std::size_t length = 0;
  std::size_t row = 0;
  bool irregular = false;  // kPass: a line that not every reference prints there (see RefCursor)
};

// Copies of lines that stay where they are until cleared: chunks that are never filled past
// their room, kept (with their room) from batch to batch.
class LineStore {
 public:
  std::string_view keep(std::string_view line);
  void clear();
  std::size_t bytes() const { return bytes_; }

 private:
  std::vector<std::string> chunks_;
  std::size_t filling_ = 0;  // the chunk lines go into; those before it are full
  std::size_t bytes_ = 0;    // held since the last clear
};

struct FeedBatch {
  std::vector<FeedStep> steps;
  std::string text;
  std::vector<ReadRow> rows;  // the first `rows_used` belong to this batch; the rest keep their room
  std::size_t rows_used = 0;
  LineStore lines;            // what the rows' lines are views of
};

// Plans the fields of the rows of a batch (classify_row), in order.
void classify_batch(RowClassifier& classifier, FeedBatch& batch);

class alignas(kCacheLine) RowFeed {
 public:
  // `matches[r - 1][i]` is the line of reference r matched with line i of the first (or -1);
  // `left_out[i]` says why line i of the first is left out (empty with one reference).
  RowFeed(std::span<const Reference> refs, const std::vector<std::vector<int32_t>>& matches,
          const std::vector<LeftOut>& left_out, const LineChoice& choice, bool suite, bool words);

  // Fills `batch` with the next steps; false once the first reference is read to its end (the
  // batch then holds the last steps).
  bool fill(FeedBatch& batch);

  // The benchmark the last line read belongs to (see SuiteScan).
  const std::string& benchmark_name() const { return benchmarks_.current_name(); }

 private:
  void read_line(FeedBatch& batch, std::string_view line);
  void note_left_out_line(FeedBatch& batch, std::string_view line, LeftOut why);

  std::span<const Reference> refs_;
  const std::vector<std::vector<int32_t>>& matches_;
  const std::vector<LeftOut>& left_out_;
  const LineChoice& choice_;
  const bool suite_, words_;
  // Made by the first fill, on the thread that reads, so that they lie in its own memory.
  std::vector<LineReader> readers_;
  std::vector<int64_t> next_index_;  // per reference: the index of the next line its reader gives
  int64_t index_ = 0;                // of the next line of the first reference
  SuiteScan benchmarks_;
  RowReader reader_;
  LineTokens scratch_;
};

}  // namespace draft
