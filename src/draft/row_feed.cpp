// Reading the references along their matches, a batch of steps at a time.
#include "draft/row_feed.h"

#include <algorithm>

#include "draft/line_view.h"

namespace draft {
namespace {

// Lines are copied into chunks of at least this much room.
constexpr std::size_t kChunkRoom = std::size_t{1} << 16;

}  // namespace

// Returns a view into the chunk, which stays good until clear(): a line goes only where the spare
// capacity already holds it, so appending never moves the lines kept before it.
std::string_view LineStore::keep(std::string_view line) {
  while (filling_ < chunks_.size() && chunks_[filling_].capacity() - chunks_[filling_].size() < line.size()) {
    // A chunk that holds lines already is full; an empty one grows to take the line.
    if (chunks_[filling_].empty()) {
      chunks_[filling_].reserve(line.size());
      break;
    }
    // The room left at the end of a skipped chunk stays unused until clear(), since filling_ only
    // moves forward.
    ++filling_;
  }
  if (filling_ == chunks_.size()) chunks_.emplace_back().reserve(std::max(kChunkRoom, line.size()));
  std::string& chunk = chunks_[filling_];
  const std::size_t at = chunk.size();
  chunk.append(line);
  bytes_ += line.size();
  return std::string_view(chunk).substr(at, line.size());
}

// Every view that keep() gave out ends here; the chunks stay in the list to be filled again from
// the first.
void LineStore::clear() {
  for (std::string& c : chunks_) c.clear();
  filling_ = 0;
  bytes_ = 0;
}

void classify_batch(RowClassifier& classifier, FeedBatch& batch) {
  // Slots from rows_used on may still hold rows of an earlier batch, so the loop must not run to
  // rows.size().
  for (std::size_t i = 0; i < batch.rows_used; ++i) classify_row(classifier, batch.rows[i]);
}

RowFeed::RowFeed(std::span<const Reference> refs, const std::vector<std::vector<int32_t>>& matches,
                 const std::vector<LeftOut>& left_out, const LineChoice& choice, bool suite, bool words)
    : refs_(refs), matches_(matches), left_out_(left_out), choice_(choice), suite_(suite), words_(words) {}

// False means that the first reference has ended; the batch may still hold steps from before that,
// which are to be used. True means only that a limit was reached, so the next call can give an
// empty batch and false.
bool RowFeed::fill(FeedBatch& batch) {
  batch.steps.clear();
  batch.text.clear();
  batch.rows_used = 0;
  batch.lines.clear();
  // The readers outlive the batch: a later call goes on at the line where the last one stopped.
  if (readers_.empty()) {
    for (const Reference& r : refs_) readers_.emplace_back(r);
    next_index_.assign(refs_.size(), 0);
  }
  std::string_view line;
  // The limits are tested between lines of the first reference, so the steps of one line stay in
  // one batch and its last line may overshoot a limit.
  while (batch.rows_used < kBatchRows && batch.lines.bytes() < kBatchBytes && batch.text.size() < kBatchBytes &&
         batch.steps.size() < kBatchSteps) {
    if (!readers_[0].next(line)) return false;
    read_line(batch, line);
    ++index_;
  }
  return true;
}

// Line index_ of the first reference, and the lines of the others up to the one matched with it.
void RowFeed::read_line(FeedBatch& batch, std::string_view line) {
  auto pass = [&](std::size_t ref, int64_t offset, std::size_t length, bool irregular) {
    FeedStep s;
    s.kind = FeedStep::Kind::kPass;
    s.ref = static_cast<uint32_t>(ref);
    s.offset = offset;
    s.length = length;
    s.irregular = irregular;
    batch.steps.push_back(s);
  };
  ++next_index_[0];
  // This step goes in before any step of the line itself, so the old benchmark ends ahead of the
  // new one's first line.
  if (suite_ && benchmarks_.starts_benchmark(line)) {
    FeedStep s;
    s.kind = FeedStep::Kind::kBenchmarkEnd;
    s.offset = static_cast<int64_t>(batch.text.size());
    s.length = benchmarks_.finished_name().size();
    batch.text += benchmarks_.finished_name();
    batch.steps.push_back(s);
  }
  const int64_t first_offset = readers_[0].offset();
  const LeftOut why = left_out_.empty() ? LeftOut::kNo : left_out_[static_cast<std::size_t>(index_)];
  if (why != LeftOut::kNo) {
    if (choice_.all() || choice_.chosen(line)) note_left_out_line(batch, line, why);
    pass(0, first_offset, line.size(), true);
    // Each path through this function hands the line to follow_passed_line once, so that reader_
    // sees the first reference whole and in order.
    follow_passed_line(reader_, line);
    return;
  }
  const bool chosen = choice_.all() || choice_.chosen(line);
  if (batch.rows_used == batch.rows.size()) batch.rows.emplace_back();
  ReadRow& row = batch.rows[batch.rows_used];
  const std::size_t refs = refs_.size();
  row.lines.resize(refs);
  row.offsets.resize(refs);
  row.tokens.resize(refs);
  // A reader's line lasts only until its next call, while a row is used after the batch is filled,
  // so a chosen line is copied. One not chosen is only measured below, before its reader moves on.
  row.lines[0] = chosen ? batch.lines.keep(line) : line;
  row.offsets[0] = first_offset;
  for (std::size_t r = 1; r < refs; ++r) {
    const int64_t want = matches_[r - 1][static_cast<std::size_t>(index_)];
    std::string_view other;
    while (next_index_[r] <= want && readers_[r].next(other)) {
      if (next_index_[r]++ < want) pass(r, readers_[r].offset(), other.size(), true);
    }
    row.lines[r] = chosen ? batch.lines.keep(other) : other;
    row.offsets[r] = readers_[r].offset();
  }
  if (!chosen) {
    for (std::size_t r = 0; r < refs; ++r) pass(r, row.offsets[r], row.lines[r].size(), false);
    follow_passed_line(reader_, line);
    return;
  }
  // The row is read before its line is followed, so read_row meets reader_ as the lines above left
  // it.
  read_row(reader_, row);
  follow_passed_line(reader_, row.lines[0]);
  FeedStep s;
  s.kind = FeedStep::Kind::kRow;
  // The step holds an index, not a pointer, because batch.rows may move its rows when it grows.
  s.row = batch.rows_used++;
  batch.steps.push_back(s);
}

// A line that matching leaves out says why, when it holds something a check could take.
void RowFeed::note_left_out_line(FeedBatch& batch, std::string_view line, LeftOut why) {
  if (why == LeftOut::kUnmatched) return;
  const auto at = static_cast<std::size_t>(index_);
  if (why == LeftOut::kTable && at > 0 && left_out_[at - 1] == LeftOut::kTable) return;  // once per table
  LineTokens& toks = scratch_;
  tokenize(line, toks);
  std::size_t numbers = 0;
  for (const Token& t : toks.tokens) numbers += t.number_start > 0 ? 1 : 0;
  if (why == LeftOut::kWanders && numbers == 0 && !(words_ && !toks.tokens.empty())) return;
  FeedStep s;
  s.kind = FeedStep::Kind::kText;
  s.offset = static_cast<int64_t>(batch.text.size());
  std::string& text = batch.text;
  text += "\n! ";
  text += visible(line);
  if (why == LeftOut::kWanders) {
    text += "\n!   left out: a line of this kind stands at other places or other times in each run\n";
  } else {
    std::size_t rows = 0;
    while (at + rows < left_out_.size() && left_out_[at + rows] == LeftOut::kTable) ++rows;
    text += "\n!   left out with its table (" + std::to_string(rows) +
            " lines): its rows differ or come in another order between the references\n";
  }
  s.length = text.size() - static_cast<std::size_t>(s.offset);
  batch.steps.push_back(s);
}

}  // namespace draft
