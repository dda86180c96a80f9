// The structure of benchmark output across runs: lines that only some runs print, warnings at
// other places in each run, tables whose rows come in another order, colour codes and tabs.
// Property: a draft from two generated runs passes every other generated run of the same
// problem (no run stops), passes its references, and fails a run with a changed result.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "draft_helpers.h"
#include "support/temp_dir.h"
#include "validate.h"

namespace drafttest {
namespace {

// One run of a made-up solver: the results are the same in every run; the timings, the
// warnings, the optional notes and the order of the timing table are not.
struct RunMaker {
  std::mt19937 rng;
  std::string order;  // the order of the timing table's rows in the last run
  explicit RunMaker(unsigned seed) : rng(seed) {}

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }
  std::string timing() { return std::to_string(1 + pick(90)) + "." + std::to_string(10 + pick(89)); }
  std::string warning() {
    return "!!!! WARNING: rank " + std::to_string(pick(4)) + " clock " + std::to_string(1000 + pick(300)) + " MHz";
  }

  // `optional` says whether the run prints the optional note; `result` is the final energy.
  std::string run(bool optional, const std::string& result = "-1101.0233749857") {
    std::vector<std::string> lines = {
        " Solver 2.1, grid 64 x 64",
        " Atoms          =        192",
        " Cutoff         :      400.0",
    };
    for (int step = 1; step <= 4; ++step) {
      lines.push_back("\x1b[0;32m Step= " + std::to_string(step) + "\tTime= " + timing() + "\tRate= " + timing() +
                      " \x1b[0m");
    }
    if (optional) lines.push_back(" Note: restart file 3 not found, starting fresh");
    lines.push_back(" Energy per step");
    lines.push_back("   1  -1100.9981234   0.0012");
    lines.push_back("   2  -1101.0111112   0.0005");
    lines.push_back("   3  -1101.0233749   0.0001");
    lines.push_back(" Total energy   =   " + result);
    lines.push_back(" Timing         calls    seconds");
    std::vector<std::string> rows = {"fft", "pack", "solve", "io", "halo"};
    std::shuffle(rows.begin(), rows.end(), rng);
    order.clear();
    for (const std::string& r : rows) order += r + " ";
    for (const std::string& r : rows) lines.push_back("   " + r + "  " + std::to_string(100 + r.size()) + "   " + timing());
    lines.push_back(" Check\tresidual =  1.25E-13");
    lines.push_back(" Done.");
    // Warnings come at random places, inside the numbers-only table too (another process
    // writes them while the table is printed): its rows are found by their running index.
    std::string out;
    for (const std::string& l : lines) {
      while (chance(8)) out += warning() + "\n";
      out += l + "\n";
    }
    return out;
  }
};

// Whether no command line of a draft (only its comments) holds a tab or an escape character.
bool commands_hold_no_tab_or_escape(const std::string& draft) {
  std::size_t from = 0;
  while (from < draft.size()) {
    const std::size_t end = std::min(draft.find('\n', from), draft.size());
    const std::string_view line(draft.data() + from, end - from);
    if (!line.starts_with("!") && line.find_first_of("\t\x1b") != std::string_view::npos) return false;
    from = end + 1;
  }
  return true;
}

TEST(DraftStructure, GeneratedRunsOfOneProblemPassTheDraftOfTwoOfThemAndAChangedResultFails) {
  testsupport::TempDir dir;
  for (unsigned seed = 1; seed <= 25; ++seed) {
    RunMaker m(seed);
    // The optional note is in one reference at most: what both references print is taken as
    // printed by every run.
    const bool note_in_a = m.chance(50);
    const std::string a = m.run(note_in_a);
    const std::string a_order = m.order;
    // Two references whose tables come in the same order tell nothing about it: the tables of
    // real runs ordered by a measurement do differ.
    std::string b;
    do {
      b = m.run(!note_in_a && m.chance(50));
    } while (m.order == a_order);
    const Drafted d = draft_from(dir, {a, b});
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + a + "---\n" + b + "---\n" + d.text);
    ASSERT_EQ(d.result.status, draft::DraftStatus::kDone);
    // The running index of the table's rows is what F finds each row by, not a check.
    EXPECT_GE(d.result.tally.checks, 6);
    for (const std::string& ref : {a, b}) {
      const Verdict v = validate(dir, ref, d.text);
      EXPECT_TRUE(v.passed && !v.any_fail_line) << v.report;
    }
    for (int other = 0; other < 8; ++other) {
      const std::string c = m.run(m.chance(50));
      const Verdict v = validate(dir, c, d.text);
      EXPECT_TRUE(v.passed && !v.any_fail_line && v.reached_x) << c << v.report;
    }
    const Verdict changed = validate(dir, m.run(false, "-1101.1233749857"), d.text);
    EXPECT_TRUE(changed.failed && changed.reached_x) << changed.report;
    // Warnings may be quoted in comments, never searched for.
    EXPECT_EQ(d.text.find("/!!!! WARNING"), std::string::npos);
    EXPECT_TRUE(commands_hold_no_tab_or_escape(d.text)) << d.text;
  }
}

// Colour codes and tabs around a word are no part of it: the check takes the word alone, so a
// run in other colours passes and another word fails.
TEST(DraftStructure, ColourCodesAndTabsAreTakenApartFromWords) {
  testsupport::TempDir dir;
  auto run = [](const std::string& colour, const std::string& verdict, const std::string& unit) {
    return " Solver 2.1\n Result:  \x1b[1;" + colour + "m" + verdict + "\x1b[0m\n Param: \t" + unit +
           "\t 4.25\n Steps\t12\n";
  };
  for (const bool words : {false, true}) {
    draft::Options o;
    o.settings.words = words;
    const Drafted d = draft_from(dir, {run("32", "PASSED", "[GB/s]"), run("33", "PASSED", "[GB/s]")}, o);
    SCOPED_TRACE(d.text);
    ASSERT_EQ(d.result.status, draft::DraftStatus::kDone);
    EXPECT_TRUE(commands_hold_no_tab_or_escape(d.text));
    EXPECT_NE(d.text.find("=/PASSED/"), std::string::npos);
    EXPECT_EQ(d.text.find("=|[GB/s]|") != std::string::npos, words);
    const struct {
      std::string run;
      bool passes;
    } cases[] = {
        {run("31", "PASSED", "[GB/s]"), true},
        {run("32", "FAILED", "[GB/s]"), false},
        {run("32", "PASSED", "[MB/s]"), !words},
    };
    for (const auto& c : cases) {
      const Verdict v = validate(dir, c.run, d.text);
      EXPECT_EQ(v.passed && !v.any_fail_line, c.passes) << c.run << v.report;
      EXPECT_TRUE(v.reached_x) << v.report;
    }
  }
}

// A third reference sharpens what two agree on: a count it changes is no longer exact, a table
// it reorders and a line it lacks are left out.
TEST(DraftStructure, AThirdReferenceLeavesOutWhatItChanges) {
  testsupport::TempDir dir;
  auto run = [](const std::string& count, const std::string& table, bool note) {
    return std::string(" Solver run\n Count of cells =  ") + count + "\n Energy =  -12.345678901234\n" +
           " Name   Value\n" + table + (note ? " Cached 17 blocks\n" : "") + " Done 1\n";
  };
  const std::string table = "   ab   1.2345678901\n   cd   2.3456789012\n   ef   3.4567890123\n";
  const std::string a = run("17", table, true);
  const struct {
    const char* what;
    std::string third;
    const char* kept;     // still in the draft's commands
    const char* dropped;  // in the draft of two references, not in the one of three
  } cases[] = {
      {"a count", run("18", table, true), "F/Energy =/", "F/Count of cells =/"},
      {"a table's order", run("17", "   cd   2.3456789012\n   ab   1.2345678901\n   ef   3.4567890123\n", true),
       "F/Count of cells =/", ">/3.4567890123/"},
      {"an optional line", run("17", table, false), "F/Energy =/", "F/Cached/"},
  };
  const Drafted two = draft_from(dir, {a, a});
  for (const auto& c : cases) {
    EXPECT_NE(two.text.find(c.dropped), std::string::npos) << c.what << "\n" << two.text;
    const Drafted three = draft_from(dir, {a, a, c.third});
    SCOPED_TRACE(std::string(c.what) + "\n" + three.text);
    ASSERT_EQ(three.result.status, draft::DraftStatus::kDone);
    EXPECT_NE(three.text.find(c.kept), std::string::npos);
    EXPECT_EQ(three.text.find(c.dropped), std::string::npos);
    for (const std::string& ref : {a, c.third}) {
      const Verdict v = validate(dir, ref, three.text);
      EXPECT_TRUE(v.passed && !v.any_fail_line) << v.report;
    }
  }
}

TEST(DraftStructure, LeftOutLinesAndTablesSayWhy) {
  testsupport::TempDir dir;
  // The warning stands twice in one reference, once in the other.
  const std::string a = "Run\nwarn: slow 3\nTiming\n  fft 1.5\n  io 2.5\nwarn: slow 3\nResult 7\n";
  const std::string b = "Run\nTiming\n  io 2.5\n  fft 1.5\nwarn: slow 3\nResult 7\n";
  const Drafted d = draft_from(dir, {a, b});
  EXPECT_NE(d.text.find("! warn: slow 3\n!   left out: a line of this kind stands at other places"), std::string::npos)
      << d.text;
  EXPECT_NE(d.text.find("!   left out with its table (2 lines): its rows differ or come in another order"),
            std::string::npos)
      << d.text;
  EXPECT_NE(d.text.find("F/Result/ B < W >/7/0/"), std::string::npos) << d.text;
  EXPECT_EQ(d.text.find(">/1.5"), std::string::npos) << d.text;
}

// Rows of numbers are found by their running index, so that a line printed inside the table
// upsets no check; sizes that double are no index: a changed size fails the run, never stops it.
TEST(DraftStructure, RowsAreFoundByTheirRunningIndexAndAChangedSizeFails) {
  testsupport::TempDir dir;
  auto run = [](const std::string& noise_at, const std::string& size, const std::string& zeta) {
    std::string out = " CG iterations\n   iteration     ||r||       zeta\n";
    for (int i = 1; i <= 6; ++i) {
      if (noise_at == "row" + std::to_string(i)) out += "[cn012:31337] warning: OMP_PROC_BIND not set\n";
      out += "       " + std::to_string(i) + "   0.1" + std::to_string(i) + "E-12   2" + std::to_string(i) + "." +
             (i == 5 ? zeta : std::string("7127454")) + "\n";
    }
    out += "\n# Size       Latency (us)\n";
    for (int s = 1; s <= 64; s *= 2) {
      if (noise_at == "size" + std::to_string(s)) out += "srun: job step aborted\n";
      const std::string shown = s == 16 ? size : std::to_string(s);
      out += shown + std::string(12 - shown.size(), ' ') + std::to_string(s + 1) + ".2" + noise_at.substr(0, 0) + "\n";
    }
    return out;
  };
  const Drafted d = draft_from(dir, {run("", "16", "7127454"), run("", "16", "7127454")});
  SCOPED_TRACE(d.text);
  for (const char* noise : {"row1", "row2", "row5", "row6"}) {
    const Verdict v = validate(dir, run(noise, "16", "7127454"), d.text);
    EXPECT_TRUE(v.passed && !v.any_fail_line && v.reached_x) << noise << "\n" << v.report;
    const Verdict changed = validate(dir, run(noise, "16", "7127464"), d.text);
    EXPECT_TRUE(changed.failed && changed.reached_x) << noise << "\n" << changed.report;
  }
  const Verdict size = validate(dir, run("", "15", "7127454"), d.text);
  EXPECT_TRUE(size.failed && size.reached_x) << size.report;
  // The first sizes, 1 and 2, go on by 1 as an index does, but a row found by its size would
  // keep nothing else to check: the size is its check, and a changed one fails.
  for (const char* row : {"\n1           2.2\n", "\n2           3.2\n"}) {
    std::string changed = run("", "16", "7127454");
    changed.replace(changed.find(row) + 1, 1, "3");
    const Verdict v = validate(dir, changed, d.text);
    EXPECT_TRUE(v.failed && v.reached_x) << row << v.report;
  }
}

// A row that is its index alone ("        3") is found by that index too: a line printed inside
// such a list neither stops the run nor moves a check.
TEST(DraftStructure, RowsThatAreTheirIndexAloneSurviveALineInsideTheList) {
  testsupport::TempDir dir;
  auto run = [](int noise_after, const std::string& keys) {
    std::string out = " Size:  33554432\n\n   iteration\n";
    for (int i = 1; i <= 10; ++i) {
      out += "        " + std::to_string(i) + "\n";
      if (i == noise_after) out += "[cn012:31337] warning: OMP_PROC_BIND not set\n";
    }
    return out + "\n Keys ranked     = " + keys + "\n Verification    =               SUCCESSFUL\n";
  };
  const Drafted d = draft_from(dir, {run(0, "33554432"), run(0, "33554432")});
  SCOPED_TRACE(d.text);
  EXPECT_NE(d.text.find("nothing on it to check but the index"), std::string::npos);
  for (int noise : {1, 4, 9}) {
    const Verdict v = validate(dir, run(noise, "33554432"), d.text);
    EXPECT_TRUE(v.passed && !v.any_fail_line && v.reached_x) << noise << "\n" << v.report;
    const Verdict changed = validate(dir, run(noise, "33554431"), d.text);
    EXPECT_TRUE(changed.failed && changed.reached_x) << noise << "\n" << changed.report;
  }
}

// A reference that prints a line among the rows of a table of sizes leaves no count to them:
// from there on its rows are found by their size and checked after -1024, so that a run that
// prints such a line elsewhere passes, and one with a changed size does not.
TEST(DraftStructure, SizesOfATableThatAReferenceInterruptsAreFoundByTheSize) {
  testsupport::TempDir dir;
  auto run = [](int warn_before, int changed, const std::string& rate) {
    std::string out = "# OSU MPI Bandwidth Test\n# Size      Bandwidth (MB/s)\n";
    for (int s = 1; s <= 4096; s *= 2) {
      if (s == warn_before) out += "[1796202322.5] [node12:64102:0] ib_iface.c:946 UCX  WARNING IB: fork\n";
      const std::string size = std::to_string(s == changed ? s - 1 : s);
      out += size + std::string(20 - size.size(), ' ') + std::to_string(s * 3) + "." + rate + "\n";
    }
    return out;
  };
  const Drafted d = draft_from(dir, {run(0, 0, "17"), run(256, 0, "42")});
  SCOPED_TRACE(d.text);
  EXPECT_NE(d.text.find("F/256 / -1024 < W >/256/0/"), std::string::npos);
  for (int warn : {0, 512, 2048}) {
    const Verdict v = validate(dir, run(warn, 0, "55"), d.text);
    EXPECT_TRUE(v.passed && !v.any_fail_line && v.reached_x) << warn << "\n" << v.report;
  }
  for (int changed : {64, 1024}) {
    const Verdict v = validate(dir, run(0, changed, "55"), d.text);
    EXPECT_FALSE(v.passed) << changed << "\n" << v.report;
  }
}

// A rule line under a table's rows ends the table: the line after it is no row, and its
// numbers are not named by the table's column headings. A rule right under the heading keeps it.
TEST(DraftStructure, ARuleLineAfterATablesRowsEndsTheTable) {
  testsupport::TempDir dir;
  auto run = [](const char* rate, const char* time) {
    return std::string("Function    Best Rate MB/s  Min time\n------------------------------\n") + "Copy:          " +
           rate + "  " + time + "\nTriad:         " + rate + "  " + time +
           "\n------------------------------\nSolution Validates: avg error less than 1.000000e-13 on all "
           "arrays, 3 of them\n";
  };
  const Drafted d = draft_from(dir, {run("45123.4", "0.028367"), run("44012.1", "0.029083")});
  EXPECT_NE(d.text.find("measurement: 45123.4 (field 2, column \"Rate\")"), std::string::npos) << d.text;
  EXPECT_NE(d.text.find("=/Validates:/"), std::string::npos) << d.text;
  EXPECT_NE(d.text.find("B < W >/3/0/"), std::string::npos) << d.text;
}

}  // namespace
}  // namespace drafttest
