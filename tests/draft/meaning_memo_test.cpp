// The memo of meanings: it gives what reading the line gives, and reads each kind of line once.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "draft/meaning.h"
#include "draft/meaning_memo.h"
#include "draft/tokens.h"

namespace drafttest {
namespace {

struct Meanings {
  std::vector<draft::Meaning> meanings;
  std::vector<std::string> why;
  draft::LineFacts facts;
};

Meanings read_plainly(const std::string& line, const draft::Heading& heading) {
  draft::LineTokens toks;
  draft::tokenize(line, toks);
  Meanings out;
  draft::read_meanings(line, toks, heading, out.meanings, out.why);
  out.facts = draft::line_facts(line, toks);
  return out;
}

Meanings read_through(draft::MeaningMemo& memo, const std::string& line, const draft::Heading& heading) {
  draft::LineTokens toks;
  draft::tokenize(line, toks);
  Meanings out;
  draft::MeaningScratch scratch;
  draft::read_meanings_memoised(memo, line, toks, heading, out.meanings, out.why, out.facts, scratch);
  return out;
}

draft::Heading heading_of(const std::string& line, bool active = true) {
  draft::Heading h;
  h.line = line;
  draft::tokenize(h.line, h.tokens);
  h.active = active;
  return h;
}

// Words of every kind that reading meanings tells apart: labels, units, neighbours that name
// hosts, users and ids, dates, build words, factors, verdicts and their conditions, notices,
// tabs and colour codes.
const char* const kWords[] = {
    "Iter", "time", "Time", "step", "steps", "=", ":", "Threads", "threads", "by", "x", "of", "on", "host", "user",
    "pid", "Job", "ID:", "JobId=", "Mop/s", "s", "ms", "MB", "%", "C", "K", "W", "total", "calls", "Jan", "Oct",
    "Mon", "Fri", "UTC", "version", "compiled", "min", "max", "avg", "P", "Q", "nid001018", "compute-431-9.local",
    "/lus/work/run", "in.lj", "H2O-64.inp", "24.7%", "3.4s", "12:01:02", "0:28.12", "2020-04-19T12:01:02Z",
    "19-Jan-2024", "0x7ffd5a2c", "jdoe", "started", "(wall", "clock)", "PASSED", "Latency(us)", "Energy:",
    "\x1b[1mEnergy\x1b[0m", "\tTotal", "|", "(", ")", "NumCPUs=", "StdEnv/2023", "Timing:", "counter", "time-step",
    "page", "faults:", "tasks,", "files", "grid", "MPI", "processes", "GB,", "Gflops", "rate", "node1", "cn042",
    "passed.", "Result=PASSED", "SUCCESSFUL!", "if", "within", "tolerance", "WARNING:", "***Note!"};

// A number of one of many kinds, with its value drawn afresh: days, years, times as numbers,
// zones as offsets, dimensions, ordinals, prefixes, exponents, signs.
std::string number(std::mt19937& rng, int kind) {
  auto pick = [&](int lo, int hi) { return std::to_string(std::uniform_int_distribution<int>(lo, hi)(rng)); };
  // Pieces joined in turn: a chain of + on temporaries trips a false warning of the compiler.
  auto join = [](std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += p;
    return out;
  };
  const std::string small = pick(1, 40);
  switch (kind) {
    case 0: return pick(0, 99999);
    case 1: return small;
    case 2: return pick(1890, 2210);
    case 3: return join({pick(0, 999), ".", pick(0, 999)});
    case 4: return join({"-", pick(1, 9), ".", pick(100, 999), "E+0", pick(0, 9)});
    case 5: return join({pick(1, 9), ".", pick(1000, 9999), "D-0", pick(1, 9)});
    // An offset from UTC has four digits; three or five are none.
    case 6: return join({pick(0, 1) == "0" ? "+" : "-", pick(1000, 119999).substr(1)});
    case 7: return join({pick(1, 4), pick(0, 1) == "0" ? "d" : "D"});
    // An item's number has three digits at most.
    case 8: return join({pick(0, 1) == "0" ? small : pick(100, 5000), ")"});
    case 9: return join({"(", small, ")"});
    case 10: return join({"(", small});
    case 11: return join({"step=", small});
    case 12: return join({"time=", pick(1, 9), ".85"});
    case 13: return join({"Priority=", pick(1, 2000000)});
    case 14: return join({"HPL_N=", pick(1, 40000)});
    case 15: return join({small, ","});
    case 16: return join({pick(1, 9), "e"});
    case 17: return join({"tolerance=", small});
    default: return join({"[", small, "]"});
  }
}
constexpr int kNumberKinds = 19;
constexpr int kDay = 1, kYear = 2, kWhole = 0, kZone = 6, kDimension = 7, kItem = 8;

// A slot of a kind of line: a word (an index into kWords), or a number of either of two kinds,
// chosen line by line: so lines of one kind differ in what their numbers may be read as.
struct Slot {
  int word = -1;
  int kind = 0, other_kind = 0;
};
using Template = std::vector<Slot>;

Slot word_slot(std::string_view w) {
  for (std::size_t i = 0; i < std::size(kWords); ++i) {
    if (kWords[i] == w) return Slot{static_cast<int>(i)};
  }
  ADD_FAILURE() << "no word " << w;
  return Slot{};
}
Slot number_slot(int kind, int other_kind) { return Slot{-1, kind, other_kind}; }

// Phrases where a number's kind decides what its neighbours mean: dates spread over tokens,
// zones, an item's number, a dimension in a label, a tolerance that a verdict is within.
std::vector<Template> phrases() {
  return {
      {word_slot("12:01:02"), number_slot(kZone, kWhole)},
      {word_slot("12:01:02"), word_slot("UTC"), number_slot(kDay, kYear)},
      {word_slot("12:01:02"), number_slot(kYear, kWhole)},
      {word_slot("Oct"), number_slot(kDay, kYear), number_slot(kYear, kWhole)},
      {word_slot("Fri"), word_slot("Oct"), number_slot(kDay, kWhole), word_slot("12:01:02"), number_slot(kYear, kDay)},
      {number_slot(kItem, kItem), word_slot("total"), number_slot(3, 3), word_slot("s")},
      {word_slot("Gflops"), number_slot(kDimension, 16), word_slot("="), number_slot(3, kDimension)},
      {word_slot("time"), number_slot(11, 12), word_slot("steps")},
      {word_slot("within"), number_slot(17, kWhole)},
  };
}

Template make_template(std::mt19937& rng, std::size_t pieces) {
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  static const std::vector<Template> kPhrases = phrases();
  Template t;
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t choice = below(i == 0 ? 3 : 8);  // an item's number begins a line
    if (choice == 0) {
      const Template& p = kPhrases[below(kPhrases.size())];
      t.insert(t.end(), p.begin(), p.end());
    } else if (choice <= 4) {
      t.push_back(Slot{static_cast<int>(below(std::size(kWords)))});
    } else {
      t.push_back(number_slot(static_cast<int>(below(kNumberKinds)), static_cast<int>(below(kNumberKinds))));
    }
  }
  return t;
}

// A line of the kind, its numbers drawn afresh and its blanks too (so that its columns move).
std::string make_line(std::mt19937& rng, const Template& t) {
  std::string line;
  for (const Slot& slot : t) {
    line.append(static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 3)(rng)), ' ');
    if (slot.word >= 0) {
      line += kWords[slot.word];
    } else {
      line += number(rng, std::uniform_int_distribution<int>(0, 1)(rng) != 0 ? slot.kind : slot.other_kind);
    }
  }
  return line;
}

// The property: whatever lines come, under whatever headings, in whatever order, the memo
// gives the meanings, the reasons and the facts that reading the line itself gives. The lines repeat
// their kinds with other numbers, so most are found in the memo; there are more kinds than
// entries, so entries are replaced; some lines are too long to be kept.
TEST(DraftMeaningMemo, GivesWhatReadingTheLineGives) {
  const draft::Heading headings[] = {
      heading_of("", false),
      heading_of("  Iter      Time   Threads     calls    Latency(us)   rate"),
      heading_of("#  Size    Avg    Checksum   max  P  Q  counter"),
      heading_of("   T/V        N    NB     P     Q    Time    Gflops"),
      heading_of("  Iter      Time   Threads     calls    Latency(us)   rate", false),
  };
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    std::vector<Template> kinds;
    for (int i = 0; i < 400; ++i) kinds.push_back(make_template(rng, std::uniform_int_distribution<std::size_t>(1, 12)(rng)));
    for (int i = 0; i < 5; ++i) kinds.push_back(make_template(rng, draft::MeaningMemo::kMostTokens + 6));
    draft::MeaningMemo memo;
    // A heading stays for a run of lines, as a table's does; the same heading made again is
    // the same heading.
    draft::Heading heading = headings[0];
    const int lines = 8000;
    for (int i = 0; i < lines; ++i) {
      if (i % 50 == 0) heading = headings[std::uniform_int_distribution<std::size_t>(0, std::size(headings) - 1)(rng)];
      // Few kinds at a time, as a log prints them.
      const std::size_t kind = (static_cast<std::size_t>(i / 300) * 4 + std::uniform_int_distribution<std::size_t>(0, 3)(rng)) % kinds.size();
      const std::string line = make_line(rng, kinds[kind]);
      const Meanings memoised = read_through(memo, line, heading);
      const Meanings plain = read_plainly(line, heading);
      ASSERT_EQ(memoised.meanings, plain.meanings) << "seed " << seed << " line " << i << ": [" << line << "]";
      ASSERT_EQ(memoised.why, plain.why) << "seed " << seed << " line " << i << ": [" << line << "]";
      ASSERT_EQ(memoised.facts.verdict, plain.facts.verdict) << "seed " << seed << " line " << i << ": [" << line << "]";
      ASSERT_EQ(memoised.facts.heading, plain.facts.heading) << "seed " << seed << " line " << i << ": [" << line << "]";
      ASSERT_EQ(memoised.facts.notice, plain.facts.notice) << "seed " << seed << " line " << i << ": [" << line << "]";
    }
    EXPECT_EQ(memo.hits + memo.misses, static_cast<uint64_t>(lines));
    EXPECT_GT(memo.hits, static_cast<uint64_t>(lines / 4)) << "too few lines were found in the memo to try the property on";
  }
}

// Lines of one kind with other numbers are read once; lines that differ where their meanings
// may are each read: a value that may be a day or a year, an ordinal's digits, a dimension's
// letter, a heading over other columns.
TEST(DraftMeaningMemo, ReadsEachKindOfLineOnce) {
  const draft::Heading none;
  const draft::Heading latency = heading_of("# Size       Avg Latency(us)    Checksum");
  const draft::Heading checksum = heading_of("# Size       Checksum    Avg Latency(us)");
  const struct {
    const char* what;
    std::vector<std::string> lines;
    const draft::Heading* heading;
    uint64_t kinds;  // lines the memo must read
  } cases[] = {
      {"iterations", {" Iter   1008  residual   5.2369685351E-08  norm     -607.304",
                      " Iter  70651  residual   8.5881129913E-07  norm      208.457",
                      " Iter     64  residual   6.0885957507E-08  norm        3.5"},
       &none, 1},
      {"a day, or no day", {"started at 19 Oct 2020", "started at 45 Oct 2020", "started at 3 Oct 2020"}, &none, 2},
      {"a year after a time, or not", {"at 12:01:02 UTC 2024", "at 12:01:02 UTC 1024", "at 12:01:02 UTC 2100"}, &none, 2},
      {"a day or a year", {"Oct 19 x", "Oct 2019 x"}, &none, 2},
      {"an ordinal", {"1) took 7.5 s", "1000) took 7.5 s", "12) took 8.5 s"}, &none, 2},
      {"a dimension", {"FFT 3d = 2.5 s", "FFT 2q = 2.5 s", "FFT 3d = 4.5 s"}, &none, 2},
      {"a zone", {"12:00 +0100 x", "12:00 +01000 x"}, &none, 2},
      {"a prefix", {"time=1.5 step=3", "time=2.5 step=4", "dt=1.5 step=3"}, &none, 2},
      {"a row under its heading", {"1024                    2.83    1.2345678",
                                   "65536                  12.50    8.7654321"},
       &latency, 1},
      {"a number that moves to another column", {"1024                    2.83    1.2345678",
                                                 "1024    2.83                    1.2345678"},
       &latency, 2},
  };
  for (const auto& c : cases) {
    draft::MeaningMemo memo;
    for (const std::string& line : c.lines) {
      const Meanings memoised = read_through(memo, line, *c.heading);
      const Meanings plain = read_plainly(line, *c.heading);
      EXPECT_EQ(memoised.meanings, plain.meanings) << c.what << ": " << line;
      EXPECT_EQ(memoised.why, plain.why) << c.what << ": " << line;
    }
    EXPECT_EQ(memo.misses, c.kinds) << c.what;
  }
  // The same row under another heading at the same columns is read again, and means otherwise;
  // the heading made again is the one the memo knew.
  draft::MeaningMemo memo;
  const std::string row = "1024                    2.83    1.2345678";
  const Meanings under_latency = read_through(memo, row, latency);
  const Meanings under_checksum = read_through(memo, row, checksum);
  EXPECT_NE(under_latency.meanings, under_checksum.meanings);
  EXPECT_EQ(under_checksum.meanings, read_plainly(row, checksum).meanings);
  EXPECT_EQ(memo.misses, 2u);
  read_through(memo, row, heading_of("# Size       Checksum    Avg Latency(us)"));
  EXPECT_EQ(memo.misses, 2u);
  EXPECT_EQ(memo.hits, 1u);
}

}  // namespace
}  // namespace drafttest
