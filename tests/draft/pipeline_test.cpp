// Reading the references and classifying their rows on threads of their own while the rows
// already classified are planned: the draft is the one made in turn, and a failure of any stage
// ends them all and is reported.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "draft/line_choice.h"
#include "draft/pipeline.h"
#include "draft/row_feed.h"
#include "draft_helpers.h"

namespace draft {
namespace {

// Outputs of one program, `lines` long, that mix what a draft treats differently: results,
// measurements and dates, headings and their tables, lines that only some outputs print,
// lines past the last column and lines longer than a store's chunk, and a suite's banners.
std::vector<std::string> outputs(std::size_t count, std::size_t lines) {
  std::vector<std::string> out(count);
  for (std::size_t r = 0; r < count; ++r) {
    std::string& o = out[r];
    uint32_t state = 12345;  // the same kinds of line in each output, in no regular order
    for (std::size_t i = 0; i < lines; ++i) {
      state = state * 1103515245u + 12345u;
      const std::string n = std::to_string(i);
      const std::string v = std::to_string(r * (i % 7 == 0 ? 1 : 0));
      switch ((state >> 16) % 23) {
        case 0: if (i % 50 == 0) o += " NAS Parallel Benchmarks 3.4 -- " + std::string(i % 100 == 0 ? "CG" : "MG") + " Benchmark\n"; break;
        case 1: o += " Total energy =  -5.54323821" + n + "E+03 hartree cycles " + v + "\n"; break;
        case 2: o += " Time step " + n + " ENERGY 4.5943457644" + v + "D-02 T 345.9" + v + " K\n"; break;
        case 3: o += " Started on Wed Jun " + std::to_string(1 + (i + r) % 28) + " 12:0" + v + ":17 2021 by user" + v + "\n"; break;
        case 4: o += "   name     calls    time    value\n"; break;
        case 5: o += "   solve    " + n + "  1." + v + "2   3.25" + n + "\n"; break;
        case 6: o += "   apply    " + n + "  2.50   " + v + ".125\n"; break;
        case 7: o += "\n"; break;
        case 8: if (r % 2 == 0 || i % 5) o += " WARNING: optional message " + n + "\n"; break;
        case 9: o += std::string(1020, 'x') + " 1.25 " + n + "\n"; break;
        case 10: if (i % 10 == 0) o += " long " + std::string(70000 + r, 'y') + " 3.5\n"; break;
        case 11: o += " Verification = " + std::string(r == 0 || i % 3 ? "SUCCESSFUL" : "UNSUCCESSFUL") + "\n"; break;
        case 12: o += "\x1b[1mResidual\x1b[0m\t" + n + ".5e-15 norm " + n + ".0\n"; break;
        default: o += " Iter " + n + " residual 5.23696" + n + "E-08 norm " + v + "07.304\n"; break;
      }
    }
  }
  return out;
}

TEST(DraftPipeline, ADraftReadOnAThreadOfItsOwnIsTheDraftMadeInTurn) {
  testsupport::TempDir dir;
  const std::size_t lines = 30000;  // above kConcurrentBytes together
  for (std::size_t count : {1u, 2u, 3u}) {
    const std::vector<std::string> texts = outputs(count, lines);
    std::size_t bytes = 0;
    for (const std::string& t : texts) bytes += t.size();
    ASSERT_GE(bytes, static_cast<std::size_t>(kConcurrentBytes));
    for (bool words : {false, true}) {
      Options options;
      options.settings.words = words;
      options.settings.record = true;
      const drafttest::Drafted ahead = drafttest::draft_from(dir, texts, options);
      options.in_turn = true;
      const drafttest::Drafted in_turn = drafttest::draft_from(dir, texts, options);
      SCOPED_TRACE(std::to_string(count) + (words ? " references, --words" : " references"));
      ASSERT_EQ(in_turn.result.status, DraftStatus::kDone);
      EXPECT_GT(in_turn.result.tally.checks, 1000);
      EXPECT_EQ(ahead.result.status, in_turn.result.status);
      EXPECT_TRUE(ahead.text == in_turn.text);
      EXPECT_EQ(ahead.result.tally.checks, in_turn.result.tally.checks);
      EXPECT_EQ(ahead.result.tally.varying, in_turn.result.tally.varying);
      EXPECT_EQ(ahead.result.tally.left_out, in_turn.result.tally.left_out);
      ASSERT_EQ(ahead.result.checked.size(), in_turn.result.checked.size());
      for (std::size_t i = 0; i < ahead.result.checked.size(); ++i) {
        EXPECT_EQ(ahead.result.checked[i].offset, in_turn.result.checked[i].offset);
        EXPECT_EQ(ahead.result.checked[i].tolerance, in_turn.result.checked[i].tolerance);
      }
    }
  }
}

TEST(DraftPipeline, LineStoreKeepsEveryLineWhereItIsUntilCleared) {
  LineStore store;
  std::vector<std::string> kept;
  std::vector<std::string_view> views;
  for (int round = 0; round < 2; ++round) {
    kept.clear();
    views.clear();
    for (std::size_t i = 0; i < 400; ++i) {
      // Short lines, lines that straddle the end of a chunk, and lines larger than a chunk.
      kept.push_back(std::string(i % 50 == 0 ? 100000 + i : (i * 37) % 3000, static_cast<char>('a' + i % 26)));
      views.push_back(store.keep(kept.back()));
    }
    for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(views[i], kept[i]) << "line " << i;
    store.clear();
    EXPECT_EQ(store.bytes(), 0u);
  }
}

// Lines that no check takes need a step each but no row: passed (none chosen) or left out with
// a comment (their kind wanders). A batch of them stays small, and so does each piece of the
// draft handed on, however many of them there are.
TEST(DraftPipeline, BatchesAndPiecesStaySmallWhereNoLineIsDrafted) {
  testsupport::TempDir dir;
  constexpr std::size_t kLines = 20000;
  // Lines of twenty kinds in turn (one to twenty numbers), each kind missing once from the
  // second reference, so that every kind stands at other places in each.
  std::string first, second;
  for (std::size_t i = 0; i < kLines; ++i) {
    std::string line = " step";
    for (std::size_t k = 0; k <= i % 20; ++k) {
      line += ' ';
      line += std::to_string(i * 7 + k);
      line += ".25";
    }
    line += '\n';
    first += line;
    if (i < 100 || i >= 120) second += line;
  }
  std::vector<Reference> refs(2);
  ASSERT_FALSE(load_reference(dir.write("a.out", first), refs[0]));
  ASSERT_FALSE(load_reference(dir.write("b.out", second), refs[1]));
  const std::span<const Reference> one(refs.data(), 1);
  const std::vector<std::vector<int32_t>> no_matches;

  // No line chosen: lines passed. Every line left out with its comment.
  LineChoice none;
  std::string detail;
  ASSERT_TRUE(compile_choice({"no such line"}, {}, none, detail));
  const std::vector<LeftOut> kept, wandering(kLines, LeftOut::kWanders);
  const LineChoice all;
  const struct {
    const LineChoice& choice;
    const std::vector<LeftOut>& left_out;
  } feeds[] = {{none, kept}, {all, wandering}};
  for (const auto& f : feeds) {
    RowFeed feed(one, no_matches, f.left_out, f.choice, false, false);
    FeedBatch batch;
    std::size_t steps = 0, text = 0;
    for (bool more = true; more;) {
      more = feed.fill(batch);
      EXPECT_LE(batch.steps.size(), kBatchSteps);
      EXPECT_LT(batch.text.size(), kBatchBytes + 1024);  // and one comment more
      EXPECT_EQ(batch.rows_used, 0u);
      steps += batch.steps.size();
      text += batch.text.size();
    }
    EXPECT_GE(steps, kLines);
    if (!f.left_out.empty()) {
      EXPECT_GT(text, std::size_t{3} << 20);
    }
  }

  // The draft of both references: its comments handed on in pieces.
  std::vector<std::size_t> pieces;
  std::size_t drafted = 0;
  const DraftResult result = write_draft(refs, Options{}, [&](std::string_view piece) {
    pieces.push_back(piece.size());
    drafted += piece.size();
    return true;
  });
  ASSERT_EQ(result.status, DraftStatus::kDone);
  EXPECT_GT(drafted, std::size_t{3} << 20);
  EXPECT_GT(pieces.size(), 2u);
  for (const std::size_t size : pieces) EXPECT_LT(size, std::size_t{2} << 20);
}

// Every batch passes every stage in order; a failure of any stage, at the first batch or
// later, is thrown to the caller, and the batches used before it are the first ones filled.
TEST(DraftPipeline, AFailureOfAnyStageEndsThemAllAndIsThrownAgain) {
  constexpr int kBatches = 40;
  struct Case {
    int fail_fill_at, fail_refine_at, fail_use_at;  // -1: never
  };
  for (const Case c : {Case{-1, -1, -1}, Case{0, -1, -1}, Case{5, -1, -1}, Case{-1, 0, -1}, Case{-1, 7, -1},
                       Case{-1, -1, 0}, Case{-1, -1, 5}}) {
    for (bool concurrent : {false, true}) {
      int filled = 0, refined = 0;
      std::vector<int> used;
      auto fill = [&](std::vector<int>& batch) {
        if (filled == c.fail_fill_at) throw std::runtime_error("fill");
        batch.assign(1, filled++);
        return filled < kBatches;
      };
      auto refine = [&](std::vector<int>& batch) {
        if (refined++ == c.fail_refine_at) throw std::runtime_error("refine");
        batch.push_back(batch[0] * 2);
      };
      auto use = [&](std::vector<int>& batch) {
        if (static_cast<int>(used.size()) == c.fail_use_at) throw std::runtime_error("use");
        ASSERT_EQ(batch.size(), 2u);
        EXPECT_EQ(batch[1], batch[0] * 2);
        used.push_back(batch[0]);
      };
      std::string error;
      try {
        run_pipeline<std::vector<int>>(concurrent, fill, refine, use);
      } catch (const std::runtime_error& e) {
        error = e.what();
      }
      SCOPED_TRACE(std::to_string(c.fail_fill_at) + " " + std::to_string(c.fail_refine_at) + " " +
                   std::to_string(c.fail_use_at) + (concurrent ? " ahead" : " in turn"));
      const bool fails = c.fail_fill_at >= 0 || c.fail_refine_at >= 0 || c.fail_use_at >= 0;
      EXPECT_EQ(error, c.fail_fill_at >= 0 ? "fill" : c.fail_refine_at >= 0 ? "refine" : c.fail_use_at >= 0 ? "use" : "");
      // In turn, every batch before the failing one was used; ahead, at most those.
      const int before = c.fail_fill_at >= 0 ? c.fail_fill_at : c.fail_refine_at >= 0 ? c.fail_refine_at
                         : c.fail_use_at >= 0 ? c.fail_use_at : kBatches;
      if (concurrent && fails) {
        EXPECT_LE(static_cast<int>(used.size()), before);
      } else {
        EXPECT_EQ(static_cast<int>(used.size()), before);
      }
      for (std::size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], static_cast<int>(i));
    }
  }
}

}  // namespace
}  // namespace draft
