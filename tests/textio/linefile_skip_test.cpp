// Passing many lines at once (skip_lines, read_until_found) and the byte search under them. Each
// result must be exactly what reading line by line with read_line and search gives: the same
// status, the same lines counted, the same line found, and the same file position afterwards,
// shown by reading on and stepping back. Small buffers put line ends and matches across refills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "linefile_helpers.h"
#include "textio/bytesearch.h"
#include "textio/linefile.h"

namespace textio {
namespace {

using namespace std::string_literals;
using testing::open_error;
using testing::TempDir;
using testing::write_file;

// ---------------------------------------------------------------------------------------------
// The byte search and count.

TEST(FindBytes, FindsTheFirstOccurrenceLikeAPlainSearch) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    // A small alphabet makes partial matches and end-byte pairs common.
    std::string hay(rng() % (round % 3 == 0 ? 5000 : 400), ' ');
    for (char& c : hay) c = "ab\n "[rng() % 4];
    std::string needle(1 + rng() % 6, ' ');
    for (char& c : needle) c = "ab\n "[rng() % 4];
    for (std::size_t start = 0; start <= hay.size(); start += 1 + rng() % 50) {
      const std::size_t want = std::string_view(hay).find(needle, start);
      const char* got = find_bytes(hay.data() + start, hay.data() + hay.size(), needle);
      const std::size_t at = got == nullptr ? std::string_view::npos : static_cast<std::size_t>(got - hay.data());
      ASSERT_EQ(at, want) << "round " << round << " start " << start;
    }
  }
}

TEST(FindBytes, MatchesAtEveryPlaceOfAStretchAndAtTheVeryEnd) {
  const std::string needle = "Total time =";
  for (std::size_t at = 0; at < 2200; ++at) {
    std::string hay(at, 'T');
    hay += needle;
    hay += std::string(at % 3, '=');
    const char* got = find_bytes(hay.data(), hay.data() + hay.size(), needle);
    ASSERT_NE(got, nullptr) << at;
    EXPECT_EQ(static_cast<std::size_t>(got - hay.data()), at);
    // One byte short of the whole needle is no match.
    EXPECT_EQ(find_bytes(hay.data(), hay.data() + at + needle.size() - 1, needle), nullptr) << at;
  }
}

TEST(FindBytes, EmptyOrShortRangeHoldsNothing) {
  const std::string hay = "abc";
  EXPECT_EQ(find_bytes(hay.data(), hay.data(), "a"), nullptr);
  EXPECT_EQ(find_bytes(hay.data(), hay.data() + 2, "abc"), nullptr);
  EXPECT_EQ(find_bytes(nullptr, nullptr, "abc"), nullptr);
}

TEST(CountBytes, CountsEveryOccurrence) {
  std::mt19937 rng(3);
  for (int round = 0; round < 50; ++round) {
    std::string s(rng() % 3000, 'x');
    for (char& c : s) c = rng() % 3 == 0 ? '\n' : 'x';
    EXPECT_EQ(count_bytes(s.data(), s.data() + s.size(), '\n'), std::count(s.begin(), s.end(), '\n'));
  }
  const std::string all(1000, '\n');  // more than a byte-sized tally can hold in one block
  EXPECT_EQ(count_bytes(all.data(), all.data() + all.size(), '\n'), 1000);
}

TEST(CountBytesBefore, CountsUpToTheFirstStopByte) {
  std::mt19937 rng(9);
  for (int round = 0; round < 200; ++round) {
    // Long runs of line feeds overflow byte-sized tallies; a stop byte at any place, or none.
    std::string s(rng() % 40000, 'x');
    for (char& c : s) c = rng() % (round % 2 ? 2 : 50) == 0 ? 'x' : '\n';
    const std::size_t stop_at = rng() % (s.size() + 2);
    if (stop_at < s.size()) s[stop_at] = '\x1a';
    for (std::size_t start : {std::size_t{0}, s.size() / 3}) {
      const std::size_t end = std::min(s.find('\x1a', start), s.size());
      const CountedSpan got = count_bytes_before(s.data() + start, s.data() + s.size(), '\n', '\x1a');
      ASSERT_EQ(got.end, s.data() + end) << "round " << round;
      ASSERT_EQ(got.count, std::count(s.begin() + static_cast<std::ptrdiff_t>(start), s.begin() + static_cast<std::ptrdiff_t>(end), '\n'))
          << "round " << round;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Fast paths against reading line by line.

// What a run of reads gave: the status, the lines read, the last field and the next-line number.
struct Outcome {
  LineStatus status = LineStatus::kOk;
  int64_t passed = 0;
  std::string field;
  int64_t next_line = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "status " << static_cast<int32_t>(o.status) << " passed " << o.passed << " next_line " << o.next_line << " field '"
             << o.field.substr(0, 40) << "'";
}

// The plain way: read_line and search, line by line.
Outcome plain_until_found(LineFile& f, TextView text) {
  Outcome o;
  LineField field;
  for (;;) {
    o.status = read_line(f, field);
    if (o.status != LineStatus::kOk) break;
    ++o.passed;
    if (search(field.view(), text) > 0) {
      o.field = field.bytes;
      break;
    }
  }
  o.next_line = f.next_line;
  return o;
}

Outcome plain_skip(LineFile& f, int64_t count) {
  Outcome o;
  LineField field;
  for (; o.passed < count; ++o.passed) {
    o.status = read_line(f, field);
    if (o.status != LineStatus::kOk) break;
  }
  o.next_line = f.next_line;
  return o;
}

Outcome fast_until_found(LineFile& f, TextView text) {
  Outcome o;
  LineField field;
  o.status = read_until_found(f, text, field, o.passed);
  if (o.status == LineStatus::kOk) o.field = field.bytes;
  o.next_line = f.next_line;
  return o;
}

Outcome fast_skip(LineFile& f, int64_t count) {
  Outcome o;
  o.status = skip_lines(f, count, o.passed);
  o.next_line = f.next_line;
  return o;
}

// What the file gives afterwards: a few step backs and reads, then the lines to the end.
std::vector<std::string> what_follows(LineFile& f, int backs) {
  std::vector<std::string> seen;
  for (int i = 0; i < backs; ++i) seen.push_back("back " + std::to_string(static_cast<int32_t>(step_back(f))));
  LineField field;
  for (;;) {
    const LineStatus status = read_line(f, field);
    seen.push_back(status == LineStatus::kOk ? field.bytes : "<status " + std::to_string(static_cast<int32_t>(status)) + ">");
    if (status != LineStatus::kOk) return seen;
  }
}

// Two line files on the same file, with the same buffer size, moved by the same reads first.
struct Pair {
  LineFile plain;
  LineFile fast;
  Pair(const std::string& path, std::size_t buffer, int64_t lines_first) {
    plain.buffer_size = fast.buffer_size = buffer;
    EXPECT_EQ(open_error(plain, path), "");
    EXPECT_EQ(open_error(fast, path), "");
    LineField field;
    for (int64_t i = 0; i < lines_first; ++i) {
      read_line(plain, field);
      read_line(fast, field);
    }
  }
};

const std::vector<std::size_t> kBufferSizes = {kMinReadBufferSize, 4, 16, 61, 200, 1025, 4096, kReadBufferSize};

// A file of lines built from pieces that make the rules of a line count: carriage returns
// inside and at the end, byte 26 alone and among other bytes, blanks at the end, lines longer
// than 1024 columns with the text before, across and after column 1024, empty lines, and a last
// line with or without a line feed.
std::string tricky_file(std::mt19937& rng, int lines) {
  static const std::vector<std::string> pieces = {
      "ab", "ab ", "b", " ", "  ", "x=1", "\r", "\x1a", "Total time =", "Total", "time", "= 12.5", "\t"};
  std::string content;
  for (int i = 0; i < lines; ++i) {
    std::string line;
    switch (rng() % 12) {
      case 0: line = "\x1a"; break;  // ends the file for every reader
      case 1: line = std::string(1000 + rng() % 40, 'p') + "ab x=1"; break;
      case 2: line = std::string(1100, 'q') + "Total time = 1"; break;
      case 3: break;  // empty
      default:
        for (int n = static_cast<int>(rng() % 6); n > 0; --n) line += pieces[rng() % pieces.size()];
    }
    content += line;
    if (i + 1 < lines || rng() % 2 == 0) content += rng() % 3 == 0 ? "\r\n" : "\n";
  }
  return content;
}

const std::vector<std::string> kTexts = {"ab", "ab ", "ab  ", "b", " ", "   ", "x=1", "\r", "b\r", "\x1a",
                                         "Total time =", "time = 1", "ab x", "p", "pab", "q\x1a", "zzz"};

TEST(ReadUntilFound, EqualsReadingLineByLineOnTrickyFiles) {
  TempDir dir;
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const std::string path = dir / ("t" + std::to_string(round) + ".txt");
    std::string content = tricky_file(rng, 5 + static_cast<int>(rng() % 60));
    // Fewer byte 26 lines in some files, so that searches run on to the end.
    if (round % 2 == 0) std::replace(content.begin(), content.end(), '\x1a', 'z');
    write_file(path, content);
    for (const std::string& text : kTexts) {
      for (const std::size_t buffer : kBufferSizes) {
        const int64_t first = static_cast<int64_t>(rng() % 4);
        SCOPED_TRACE("round " + std::to_string(round) + " text '" + text + "' buffer " + std::to_string(buffer) +
                     " after " + std::to_string(first) + " lines");
        Pair p(path, buffer, first);
        // Go on searching after each line found, as F does when the cursor moves past a match.
        for (int search_round = 0; search_round < 4; ++search_round) {
          const Outcome want = plain_until_found(p.plain, TextView(text));
          ASSERT_EQ(fast_until_found(p.fast, TextView(text)), want);
          if (want.status != LineStatus::kOk) break;
        }
        const int backs = static_cast<int>(rng() % 4);
        ASSERT_EQ(what_follows(p.fast, backs), what_follows(p.plain, backs));
      }
    }
  }
}

TEST(SkipLines, EqualsReadingLineByLineOnTrickyFiles) {
  TempDir dir;
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    const std::string path = dir / ("t" + std::to_string(round) + ".txt");
    std::string content = tricky_file(rng, 5 + static_cast<int>(rng() % 60));
    if (round % 2 == 0) std::replace(content.begin(), content.end(), '\x1a', 'z');
    write_file(path, content);
    for (const std::size_t buffer : kBufferSizes) {
      for (int64_t count : {0, 1, 2, 3, 7, 20, 70, 1000}) {
        const int64_t first = static_cast<int64_t>(rng() % 4);
        SCOPED_TRACE("round " + std::to_string(round) + " count " + std::to_string(count) + " buffer " +
                     std::to_string(buffer) + " after " + std::to_string(first) + " lines");
        Pair p(path, buffer, first);
        const Outcome want = plain_skip(p.plain, count);
        ASSERT_EQ(fast_skip(p.fast, count), want);
        const int backs = static_cast<int>(rng() % 4);
        ASSERT_EQ(what_follows(p.fast, backs), what_follows(p.plain, backs));
      }
    }
  }
}

// A file of many short lines with the text far in: the searches and skips run through many
// refills of a normal buffer, and the buffer does not grow.
TEST(ReadUntilFound, ThroughManyRefillsKeepsTheBufferSmall) {
  TempDir dir;
  const std::string path = dir / "long.txt";
  std::string content;
  for (int i = 0; i < 200000; ++i) content += "Total energy = " + std::to_string(i) + (i % 4 ? "\n" : "\r\n");
  content += "Total time = 123.45 s\nafter\n";
  write_file(path, content);
  LineFile f;
  ASSERT_EQ(open_error(f, path), "");
  LineField field;
  int64_t passed = 0;
  ASSERT_EQ(read_until_found(f, TextView("Total time ="), field, passed), LineStatus::kOk);
  EXPECT_EQ(passed, 200001);
  EXPECT_EQ(field.bytes, "Total time = 123.45 s");
  EXPECT_EQ(f.next_line, 200002);
  EXPECT_EQ(f.capacity, kReadBufferSize);
  // Back over the line found and the one before it, which the fast path never stored.
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, "Total energy = 199999");
}

// A kind of line that the files of the tests below repeat, for bounds on the work per byte.
struct LineKind {
  std::string name;
  std::string line;
};

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Writes `content` into a file of `dir` and opens it as `f`.
void open_written(LineFile& f, const TempDir& dir, const std::string& content) {
  const std::string path = dir / "repeated.txt";
  write_file(path, content);
  ASSERT_EQ(open_error(f, path), "");
}

// Lines that hold byte 26 among other bytes are read one at a time, as are lines that hold the
// text's bytes beyond their field. The bytes after such a line were searched already and are not
// searched again: the search looks at each byte of the file a bounded number of times, whatever
// the number of such lines (it once looked through the rest of the buffer after each of them).
TEST(ReadUntilFound, LooksAtEachByteABoundedNumberOfTimes) {
  TempDir dir;
  const LineKind kinds[] = {
      {"byte 26 inside", "a\x1a b 1\n"},
      {"text beyond the field", std::string(1030, 'q') + "Total time = 1\n"},
  };
  for (const auto& kind : kinds) {
    for (const int lines : {500, 5000}) {
      SCOPED_TRACE(kind.name + ", " + std::to_string(lines) + " lines");
      const std::string content = repeated(kind.line, lines) + "Total time = 2\nafter\n";
      LineFile f;
      ASSERT_NO_FATAL_FAILURE(open_written(f, dir, content));
      LineField field;
      int64_t passed = 0;
      ASSERT_EQ(read_until_found(f, TextView("Total time ="), field, passed), LineStatus::kOk);
      EXPECT_EQ(passed, lines + 1);
      EXPECT_EQ(field.bytes, "Total time = 2");
      EXPECT_LE(f.searched_bytes, 2 * content.size());
    }
  }
}

TEST(SkipLines, ThroughManyRefillsKeepsTheBufferSmall) {
  TempDir dir;
  const std::string path = dir / "long.txt";
  std::string content;
  for (int i = 1; i <= 300000; ++i) content += "line " + std::to_string(i) + "\n";
  content += "last";  // no line feed
  write_file(path, content);
  LineFile f;
  ASSERT_EQ(open_error(f, path), "");
  int64_t passed = 0;
  ASSERT_EQ(skip_lines(f, 299999, passed), LineStatus::kOk);
  EXPECT_EQ(passed, 299999);
  LineField field;
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, "line 300000");
  EXPECT_EQ(skip_lines(f, 5, passed), LineStatus::kEndOfFile);
  EXPECT_EQ(passed, 1) << "the last line without a line feed is a line";
  EXPECT_EQ(f.next_line, 300002);
  EXPECT_EQ(f.capacity, kReadBufferSize);
}

// Passing a few lines at a time (N2 on every other line) looks at about the bytes of the lines
// passed, whatever the size of the file: each pass once counted the line feeds of all the buffer
// held after the read position, up to 256 KiB for two lines. Lines of every kind are passed the
// same: short, longer than the first stretch, and holding byte 26.
TEST(SkipLines, LooksAtAboutTheBytesOfTheLinesItPasses) {
  TempDir dir;
  const LineKind kinds[] = {
      {"short lines", "step 12 energy -1.5\n"},
      {"lines longer than a stretch", std::string(700, 'x') + " 1\n"},
      {"lines holding byte 26", "a\x1a b 1\n"},
  };
  for (const auto& kind : kinds) {
    for (const int lines : {2000, 20000}) {
      SCOPED_TRACE(kind.name + ", " + std::to_string(lines) + " lines");
      const std::string content = repeated(kind.line, lines);
      LineFile f;
      ASSERT_NO_FATAL_FAILURE(open_written(f, dir, content));
      LineField field;
      int64_t passed = 0;
      for (int i = 0; i + 3 <= lines; i += 3) {
        ASSERT_EQ(skip_lines(f, 2, passed), LineStatus::kOk);
        ASSERT_EQ(passed, 2);
        ASSERT_EQ(read_line(f, field), LineStatus::kOk);
      }
      EXPECT_EQ(f.next_line, lines / 3 * 3 + 1);
      // Each pass may look at one first stretch (512 bytes) beyond its lines.
      EXPECT_LE(f.counted_bytes, 2 * content.size() + 512 * static_cast<std::size_t>(lines / 3));
    }
  }
}

TEST(SkipLines, StopsAtALineOfByte26AndStepsBackOverIt) {
  TempDir dir;
  const std::string path = dir / "z.txt";
  write_file(path, "a\nb\n\x1a\r\nc\n");
  LineFile f;
  ASSERT_EQ(open_error(f, path), "");
  int64_t passed = 0;
  EXPECT_EQ(skip_lines(f, 10, passed), LineStatus::kEndOfFile);
  EXPECT_EQ(passed, 2);
  // As after reading to the end: the first step back undoes the end, the next goes back a line.
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  LineField field;
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, "b");
}

TEST(SkipLines, PassesLinesLongerThanTheBuffer) {
  TempDir dir;
  const std::string path = dir / "big.txt";
  write_file(path, "short\n" + std::string(5000, 'x') + "\nafter\n" + std::string(9000, 'y') + "\nlast\n");
  LineFile f;
  f.buffer_size = 4096;
  ASSERT_EQ(open_error(f, path), "");
  int64_t passed = 0;
  EXPECT_EQ(skip_lines(f, 4, passed), LineStatus::kOk);
  EXPECT_EQ(passed, 4);
  LineField field;
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, "last");
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, std::string(1024, 'y'));
  EXPECT_EQ(f.capacity, 4096u);
}

TEST(SkipLines, LineNumbersGoOnPast2To31) {
  // A file of more than 2^31 lines is too large for a test: the count starts just below it.
  TempDir dir;
  const std::string path = dir / "n.txt";
  write_file(path, std::string(20, '\n'));
  LineFile f;
  ASSERT_EQ(open_error(f, path), "");
  constexpr int64_t kStart = INT32_MAX - 5;
  f.next_line = kStart;
  int64_t passed = 0;
  ASSERT_EQ(skip_lines(f, 10, passed), LineStatus::kOk);
  LineField field;
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(f.next_line, kStart + 11);
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  EXPECT_EQ(f.next_line, kStart + 10);
}

}  // namespace
}  // namespace textio
