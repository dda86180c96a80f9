// Reading references: the lines read in bounded buffers are the lines of the text, a file cut
// short while it is drafted from is noticed (never a signal), and a stream ends at its first
// NUL byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "draft/draft.h"
#include "draft/line_view.h"
#include "draft/passed.h"
#include "draft/reference.h"
#include "support/child_run.h"
#include "support/random.h"
#include "support/temp_dir.h"

namespace draft {
namespace {

std::vector<std::string> walked(std::string_view text) {
  std::vector<std::string> lines;
  LineWalker walker(text);
  std::string_view line;
  while (walker.next(line)) lines.emplace_back(line);
  return lines;
}

TEST(DraftReading, ReadLinesAreTheWalkedLinesAndLongOnesKeepTheirHead) {
  testsupport::TempDir dir;
  const std::string block(kReadBlock, 'x');
  const std::string texts[] = {
      "a\nb\r\n\nlast",
      "a\n\x1a\r\nnot read\n",
      block + "\n" + block + block + "y\nz\n",     // lines across and beyond a read's size
      std::string(kReadBlock - 1, 'q') + "\r\n\r\n",  // a carriage return at a read's edge
  };
  for (const std::string& text : texts) {
    Reference ref;
    ASSERT_FALSE(load_reference(dir.write("r.out", text), ref));
    LineReader reader(ref);
    std::vector<std::string> got;
    std::vector<int64_t> offsets;
    std::string_view line;
    while (reader.next(line)) {
      got.emplace_back(line);
      offsets.push_back(reader.offset());
    }
    EXPECT_EQ(got, walked(text)) << text.substr(0, 40);
    // Each line starts where its offset says, and a range from one of them reads the rest.
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(text.substr(static_cast<std::size_t>(offsets[i]), got[i].size()), got[i]);
    }
    if (offsets.size() > 1) {
      LineReader rest(ref, offsets[1]);
      ASSERT_TRUE(rest.next(line));
      EXPECT_EQ(line, got[1]);
    }
  }
  // A line longer than kMaxHeldLine: its first kMaxHeldLine bytes, then the next line.
  Reference ref;
  const std::string huge(kMaxHeldLine + kReadBlock + 5, 'h');
  ASSERT_FALSE(load_reference(dir.write("huge.out", "1 " + huge + "\n2 after\n"), ref));
  LineReader reader(ref);
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line.size(), kMaxHeldLine);
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "2 after");
  EXPECT_FALSE(reader.next(line));
}

// What loading a reference must say of a text, from its lines as the validator walks them: the
// first byte of a line that no text holds (line and column), an empty text, or no problem and
// the count of its lines.
struct Loaded {
  std::optional<Problem> problem;
  int64_t lines = 0;
};

Loaded expected_load(std::string_view text) {
  Loaded l;
  const std::vector<std::string> lines = walked(text);
  for (std::size_t n = 0; n < lines.size() && !l.problem; ++n) {
    for (std::size_t i = 0; i < lines[n].size(); ++i) {
      const auto c = static_cast<unsigned char>(lines[n][i]);
      if (c >= 0x20 || c == '\t' || c == '\b' || c == '\v' || c == '\f' || c == '\r' || c == 27) continue;
      l.problem = Problem{"", static_cast<int64_t>(n) + 1, static_cast<int64_t>(i) + 1, ""};
      break;
    }
  }
  if (!l.problem && lines.empty()) l.problem = Problem{};
  l.lines = static_cast<int64_t>(lines.size());
  return l;
}

TEST(DraftReading, LoadingFindsTheFirstByteThatIsNoTextAndCountsTheLines) {
  testsupport::TempDir dir;
  std::mt19937 rng(17);
  static const char kBytes[] = {'a', '1', ' ', '.', '\n', '\n', '\r', '\t', '\b', '\v', '\f', 27, 26, 0, 1, 31, 127, '\xe9'};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const std::size_t size = rng() % 4 == 0 ? rng() % 8 : rng() % 300;
    // Mostly plain text, with now and then a byte of another kind, and at times lines longer
    // than a read.
    for (std::size_t i = 0; i < size; ++i) {
      text += rng() % 8 != 0 ? static_cast<char>('a' + rng() % 26) : kBytes[rng() % sizeof kBytes];
    }
    if (rng() % 20 == 0) text.insert(text.size() / 2, kReadBlock + 3, 'w');
    const Loaded want = expected_load(text);
    Reference ref;
    const std::string name = dir.write("r.out", text);
    const std::optional<Problem> got = load_reference(name, ref);
    ASSERT_EQ(got.has_value(), want.problem.has_value()) << round;
    if (got) {
      EXPECT_EQ(got->line, want.problem->line) << round;
      EXPECT_EQ(got->column, want.problem->column) << round;
    } else {
      EXPECT_EQ(ref.lines, want.lines) << round;
      EXPECT_EQ(ref.marks, std::vector<int64_t>{0}) << round;
    }
  }
}

// The lines a stretch passed, searched in place while they are held, are the lines read again
// from the reference (as far as a search sees them), with the same offsets, up to any line:
// over empty lines (the last among them), carriage returns, lines past the last column, and
// stretches too long to hold.
TEST(DraftReading, HeldPassedLinesAreTheLinesReadAgain) {
  testsupport::TempDir dir;
  uint64_t state = 7;
  std::string text;
  const std::string kinds[] = {"", "step 12 residual 1.5e-3", "\r", std::string(1500, 'y'),
                               "  Total time = 3.5 s\r", std::string(3000, 'z')};
  for (int i = 0; i < 400; ++i) text.append(kinds[testsupport::advance(state) % std::size(kinds)]).append("\n");
  Reference ref;
  ASSERT_FALSE(load_reference(dir.write("r.out", text), ref));
  std::vector<std::string> lines;
  std::vector<int64_t> offsets;
  LineReader all(ref);
  std::string_view line;
  while (all.next(line)) {
    lines.emplace_back(line);
    offsets.push_back(all.offset());
  }
  auto seen = [](PassedLines passed) {
    std::vector<std::pair<std::string, int64_t>> out;
    std::string_view l;
    while (passed.next(l)) out.emplace_back(std::string(visible(l)), passed.offset());
    return out;
  };
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t first = testsupport::advance(state) % lines.size();
    const std::size_t count = 1 + testsupport::advance(state) % std::min<std::size_t>(lines.size() - first, 80);
    HeldLines held, unheld;
    held.restart();
    unheld.restart();
    for (std::size_t i = first; i < first + count; ++i) {
      held.add(offsets[i], lines[i]);
      unheld.add(offsets[i], std::nullopt);
    }
    EXPECT_FALSE(unheld.whole);
    const std::size_t last = first + count - 1;
    const int64_t from = offsets[first];
    const int64_t ends[] = {offsets[last] + static_cast<int64_t>(lines[last].size()),
                            offsets[first + testsupport::advance(state) % count]};
    for (const int64_t to : ends) {
      EXPECT_EQ(seen(PassedLines(ref, held, from, to)), seen(PassedLines(ref, unheld, from, to)))
          << "lines " << first << " to " << last << ", held " << held.whole;
    }
  }
}

// Every kMarkedLines-th line's start is marked when a reference is loaded, as the lines are
// walked: checked byte by byte, or line by line after a byte that is no text (a line of byte 26
// ends the text there); with or without a line feed at the end.
TEST(DraftReading, LoadingMarksWhereEveryStretchOfLinesBegins) {
  testsupport::TempDir dir;
  auto lines = [](std::size_t count, std::size_t seed) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += std::string((i * seed) % 23, 'a') + (i % 5 == 0 ? "\r\n" : "\n");
    return text;
  };
  const auto marked = static_cast<std::size_t>(kMarkedLines);
  const std::string texts[] = {
      lines(3 * marked + 5, 7),
      lines(2 * marked, 3),                                  // the last line feed begins no line
      lines(2 * marked, 5) + "last",                         // a last line without a line feed
      lines(marked + marked / 2, 3) + "\x1a\n" + lines(marked, 1),  // the text ends at byte 26
      lines(marked - 1, 2) + std::string(kReadBlock + 9, 'w') + "\n" + lines(marked, 4),
  };
  for (const std::string& text : texts) {
    Reference ref;
    ASSERT_FALSE(load_reference(dir.write("r.out", text), ref));
    std::vector<int64_t> want;
    LineReader reader(ref);
    std::string_view line;
    for (int64_t n = 0; reader.next(line); ++n) {
      if (n % kMarkedLines == 0) want.push_back(reader.offset());
    }
    EXPECT_EQ(ref.marks, want) << text.size();
    EXPECT_GE(want.size(), 2u);
  }
}

// Cut short between the check of the references and the draft: once mapped, this file killed
// the process with a bus error.
TEST(DraftReading, AReferenceCutShortWhileDraftingIsAnErrorNotASignal) {
  testsupport::TempDir dir;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "step " + std::to_string(i) + " residual 1.5e-3\n";
  std::vector<Reference> refs(2);
  const std::string a = dir.write("a.out", text);
  ASSERT_FALSE(load_reference(a, refs[0]));
  ASSERT_FALSE(load_reference(dir.write("b.out", text), refs[1]));
  ASSERT_EQ(::truncate(a.c_str(), 4096), 0);
  const DraftResult result = write_draft(refs, Options{}, [](std::string_view) { return true; });
  EXPECT_EQ(result.status, DraftStatus::kChanged);
  EXPECT_EQ(result.detail, a);
}

TEST(DraftReading, AStreamEndsAtItsFirstNulByte) {
  testsupport::TempDir dir;
  testsupport::ChildSetup setup;
  setup.args = {"-c", std::string("'") + KXVALID_DRAFT_BINARY + "' - < /dev/zero"};
  setup.cwd = dir.path();
  const auto end = testsupport::run_child("/bin/bash", setup);
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(end.err, "-:1:1: error: NUL byte: a binary file, not text output\n");
  setup.args = {"-c", std::string("printf 'Time = 1.5\\nab\\0' | '") + KXVALID_DRAFT_BINARY + "' -"};
  const auto late = testsupport::run_child("/bin/bash", setup);
  EXPECT_EQ(late.err, "-:2:3: error: NUL byte: a binary file, not text output\n");
}

}  // namespace
}  // namespace draft
