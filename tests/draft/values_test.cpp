// What a draft makes of each value: its printed precision and the tolerance that fits it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "draft/meaning.h"
#include "draft/number_text.h"
#include "draft/tokens.h"
#include "draft/tolerance.h"
#include "draft_helpers.h"
#include "support/temp_dir.h"
#include "textio/numread.h"
#include "validate.h"

namespace drafttest {
namespace {

TEST(DraftValues, ThePrintedFormGivesTheStepOfTheLastDigitAndTheSignificantDigits) {
  const struct {
    const char* text;
    double step;
    int digits;
    bool whole_with_period;
  } cases[] = {
      {"42", 1, 2, false},          {"12.47", 0.01, 4, false},      {"-0.00123", 1e-5, 3, false},
      {"843345606.", 1, 9, true},   {"0.1261126592633E+04", 1e-9, 13, false},
      {"2.5D+01", 1, 2, false},     {"1.0+5", 1e4, 2, false},       {"2.5-3", 1e-4, 2, false},
      {"0.0", 0.1, 0, false},       {"1.5,", 0.1, 2, false},        {"-.5e-3)", 1e-4, 1, false},
  };
  for (const auto& c : cases) {
    const draft::PrintedForm f = draft::printed_form(c.text);
    EXPECT_NEAR(f.step, c.step, c.step * 1e-9) << c.text;
    EXPECT_EQ(f.digits, c.digits) << c.text;
    EXPECT_EQ(f.whole_with_period, c.whole_with_period) << c.text;
  }
}

TEST(DraftValues, TheToleranceFitsTheSpreadAndThePrecisionWithoutAFloor) {
  draft::Settings model;
  draft::Settings rel;
  rel.rel = 1e-3;
  draft::Settings tight;
  tight.rel = 1e-15;
  const struct {
    const char* what;
    const draft::Settings* s;
    double low, high, step;
    std::size_t references;
    std::optional<double> tolerance;
    double pooled = 0.0;  // the relative spread the quantity showed before
  } cases[] = {
      {"13 digits, the same: 1e-10 of the value", &model, 1261.126592633, 1261.126592633, 1e-9, 2, 1.261126592633e-7},
      {"few digits, the same: above the step", &model, 0.0037, 0.0037, 1e-4, 2, 2.5e-4},
      {"a zero printed with decimals", &model, 0, 0, 0.1, 1, 0.25},
      {"a zero printed to 13 digits: at roundoff level", &model, 0, 0, 1e-13, 2, 1e-12},
      {"roundoff: ten times the spread", &model, 1234.5678901234, 1234.5678901734, 1e-10, 2, 5e-7},
      {"three references: six times", &model, 1234.5678901234, 1234.5678901734, 1e-10, 3, 3e-7},
      {"five references: four times", &model, 1234.5678901234, 1234.5678901734, 1e-10, 5, 2e-7},
      {"a measurement varies", &model, 12.47, 12.61, 0.01, 2, std::nullopt},
      {"at roundoff level: within 100 times its size", &model, 6.2e-10, 8.8e-10, 1e-23, 2, 8.8e-8},
      {"far below: as roundoff on many processes may grow", &model, 6.2e-16, 8.8e-16, 1e-29, 2, 1e-12},
      {"--rel: max(abs, rel x value)", &rel, 12.47, 12.47, 0.01, 1, 0.01247},
      {"--rel: a spread within it", &rel, 12.47, 12.48, 0.01, 2, 0.01248},
      {"--rel too tight for roundoff: the spread", &tight, 1234.5678901234, 1234.5678901734, 1e-10, 2, 5e-7},
      {"--rel 0 and a zero: never 0", &tight, 0, 0, 1, 1, 4.9406564584124654e-324},
      {"six digits a step apart: roundoff of the last digit", &model, 0.00283471, 0.00283472, 1e-8, 2, 1e-7},
      {"six digits two steps apart: still roundoff", &model, 0.00283470, 0.00283472, 1e-8, 2, 2e-7},
      {"six digits three steps apart: varies", &model, 0.00283470, 0.00283473, 1e-8, 2, std::nullopt},
      {"four digits a step apart: a measurement", &model, 1.234, 1.235, 1e-3, 2, std::nullopt},
      {"the same now, spread before: ten times that", &model, 207049.867, 207049.867, 1e-4, 2, 0.021, 1e-8},
      {"spread before, less than its printed step", &model, 12.47, 12.47, 0.01, 2, 0.025, 1e-6},
      {"--rel is not widened by the spread before", &rel, 12.47, 12.47, 0.01, 1, 0.01247, 1e-3},
  };
  for (const auto& c : cases) {
    draft::Observed v;
    v.low = c.low;
    v.high = c.high;
    v.step = c.step;
    v.references = c.references;
    v.pooled_relative = c.pooled;
    const auto got = draft::fit_tolerance(*c.s, v);
    ASSERT_EQ(got.has_value(), c.tolerance.has_value()) << c.what;
    if (c.tolerance) {
      EXPECT_NEAR(*got, *c.tolerance, *c.tolerance * 1e-5) << c.what;
    }
  }
}

// Drafted from the references, the draft passes each of them and fails the changed run.
TEST(DraftValues, DraftsHoldResultsAsTightlyAsTheyArePrintedAndPassRoundoff) {
  const struct {
    const char* what;
    std::vector<std::string> references;
    const char* changed;
    bool passes;
  } cases[] = {
      {"a third reference that repeats the first tells nothing more of the spread: ten times it",
       {" E = 1234.5678901234\n", " E = 1234.5678901734\n", " E = 1234.5678901234\n"}, " E = 1234.5678905000\n", true},
      {"three different values: six times the spread",
       {" E = 1234.5678901234\n", " E = 1234.5678901734\n", " E = 1234.5678901484\n"}, " E = 1234.5678905000\n", false},
      {"a small value printed to a fixed five decimals is as precise as its column",
       {" Force x   0.00912\n", " Force x   0.00912\n"}, " Force x   0.00922\n", false},
      {"a 1e-8 change of 13 digits fails", {" zeta = 0.2271274548263E+02\n"}, " zeta = 0.2271274570000E+02\n", false},
      {"roundoff in the last digits passes", {" zeta = 0.2271274548263E+02\n"}, " zeta = 0.2271274548265E+02\n", true},
      {"a fixed-decimal value: the last digit passes", {" err = 0.0037027\n"}, " err = 0.0037028\n", true},
      {"a fixed-decimal value: a change fails", {" err = 0.0037027\n"}, " err = 0.0037127\n", false},
      {"a whole number with a period is exact", {" ops = 843345606.\n"}, " ops = 843345607.\n", false},
      {"roundoff between references passes beyond it",
       {" sum = -4.295875165629892E+03\n", " sum = -4.295875165629882E+03\n"},
       " sum = -4.295875165629912E+03\n", true},
      {"a residual at roundoff level stays small", {" Error is 0.6256775397791E-15\n", " Error is 0.5256775397791E-15\n"},
       " Error is 0.9915445327918E-15\n", true},
      {"a residual that grew fails", {" Error is 0.6256775397791E-15\n", " Error is 0.5256775397791E-15\n"},
       " Error is 0.9915445327918E-10\n", false},
      {"an error exactly 0 stays at roundoff level", {" Error is 0.0000000000000E+00\n", " Error is 0.0000000000000E+00\n"},
       " Error is 0.4000000000000E-12\n", true},
      {"an error exactly 0 that grew fails", {" Error is 0.0000000000000E+00\n", " Error is 0.0000000000000E+00\n"},
       " Error is 0.4000000000000E-10\n", false},
      {"roundoff of other process counts passes", {" Error is 0.1000000000000E-14\n", " Error is 0.1000000000000E-14\n"},
       " Error is 0.3856019321200E-12\n", true},
      {"six digits a step of the last apart: held, not dropped",
       {" Final Resid Norm: 0.00283471\n", " Final Resid Norm: 0.00283472\n"}, " Final Resid Norm: 0.00283571\n", false},
      {"... and its last digits pass", {" Final Resid Norm: 0.00283471\n", " Final Resid Norm: 0.00283472\n"},
       " Final Resid Norm: 0.00283475\n", true},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    const Drafted d = draft_from(dir, c.references);
    SCOPED_TRACE(std::string(c.what) + "\n" + d.text);
    ASSERT_EQ(d.result.tally.checks, 1);
    for (const std::string& r : c.references) EXPECT_TRUE(validate(dir, r, d.text).passed);
    const Verdict v = validate(dir, c.changed, d.text);
    EXPECT_EQ(v.passed, c.passes) << v.report;
    EXPECT_TRUE(v.reached_x);
  }
}

// On a line whose other numbers vary, a number whose references come within a step of its last
// digit came so close by chance: it varies too.
TEST(DraftValues, ANearMissBesideNumbersThatVaryIsNoRoundoff) {
  testsupport::TempDir dir;
  const Drafted d = draft_from(dir, {"   -2.29357e+02   -1.07679e+02    3.72820e-06\n",
                                     "   -2.30332e+02   -1.07393e+02    3.72819e-06\n"});
  EXPECT_EQ(d.result.tally.checks, 0) << d.text;
  EXPECT_NE(d.text.find("varies: 3.72819e-06 .. 3.72820e-06 (field 3)"), std::string::npos) << d.text;
}



// The meanings of a line's tokens, one letter each: . plain, d date, h host, i id, p path,
// u user, % unit, m measurement, c configuration, o ordinal.
std::string meanings_of(const std::string& line, const draft::Heading& heading = {}) {
  draft::LineTokens toks;
  draft::tokenize(line, toks);
  std::vector<draft::Meaning> m;
  std::vector<std::string> why;
  draft::read_meanings(line, toks, heading, m, why);
  static const char kLetters[] = ".dhipu%mco";
  std::string out;
  for (draft::Meaning x : m) {
    if (!out.empty()) out += ' ';
    out += kLetters[static_cast<int>(x)];
  }
  return out;
}

// A quantity printed at every step: two references that agree on one print by chance do not
// hold it more tightly than the roundoff it showed on the prints before.
TEST(DraftValues, AQuantityPrintedAgainKeepsTheRoundoffItShowedBefore) {
  auto run = [](const char* first, const char* second, const char* third) {
    return std::string(" MD run\n Step 10\n Energy =    ") + first + "\n Step 20\n Energy =    " + second +
           "\n Step 30\n Energy =    " + third + "\n";
  };
  const std::string a = run("-25290.7370", "-25291.1234", "-25292.5000");
  const std::string b = run("-25290.7380", "-25291.1234", "-25292.5000");
  testsupport::TempDir dir;
  const Drafted d = draft_from(dir, {a, b});
  SCOPED_TRACE(d.text);
  ASSERT_EQ(d.result.tally.checks, 6);
  for (const std::string& ref : {a, b}) EXPECT_TRUE(validate(dir, ref, d.text).passed);
  const Verdict other = validate(dir, run("-25290.7375", "-25291.1260", "-25292.5040"), d.text);
  EXPECT_TRUE(other.passed && !other.any_fail_line) << other.report;
  // A tolerance drawn from a spread shows two digits, not the noise of binary arithmetic.
  const Drafted two = draft_from(dir, {" Potential:   -18.658421\n", " Potential:   -18.658420\n"});
  EXPECT_NE(two.text.find("/1e-5/"), std::string::npos) << two.text;
  // A change of 2.2e-5 of the value still fails.
  const Verdict changed = validate(dir, run("-25290.7375", "-25291.1260", "-25293.0564"), d.text);
  EXPECT_TRUE(changed.failed && changed.reached_x) << changed.report;
}

TEST(DraftMeanings, VolatileTokensMeasurementsAndConfigurationAreRecognised) {
  const struct {
    const char* line;
    const char* meanings;
  } cases[] = {
      {"Compile date = 19 Apr 2020", ". . . d d d"},
      {"Wed Jun  3 12:01:02 2020", "d d d d d"},
      {"started at Fri Jul 19 06:28:01 UTC 2024 by", ". . d d d d d d ."},
      {"Fri Jul 19 06:28:01 +0200 2024", "d d d d d d"},
      {"Date: 19-Jan-2024 or 2024/jan/19, not 19-Jan-x", ". d . d . ."},
      {"Running on r1i2n13 and x1000c0s0b0n0, not md5 or a1b2", ". . h . h . . . ."},
      {"started 2020-04-19T12:01:02Z on nid00012", ". d . h"},
      {"at 12:01:02.181 BST, 04/19/2020 and 19.04.2020", ". d d d . d"},
      {"May 5 2021 is not may", "d d d . . ."},
      {"PROGRAM STARTED ON compute-431-9.local", ". . . h"},
      {"nodes nid[001018-001019] host=node1 login3.cluster.example.org", ". h h h"},
      {"Job ID: 5458000", ". . i"},
      {"PROGRAM PROCESS ID 135609", ". . . i"},
      {"JobId=5458000 UserId=jdoe(1001)", "i u"},
      {"   Priority=1932375 Nice=0 Account=lcl-uotiscsccs1041 QOS=normal", "i . u ."},
      {"State: COMPLETED (exit code 0)", ". . . . i"},
      {"GPU 0000:65:00.0 at 0x7ffd5a2c", ". i . i"},
      {"Input /lus/work/run/in.lj and test2/run.sh, H2O-64.inp", ". p . p p"},
      {"PROGRAM STARTED BY jdoe", ". . . u"},
      {"Used FS: 24.7% in 3.4s of 1.2GB", ". . % . % . %"},
      {"Loop time of 322.356 on 160 procs for 10000 steps with 16000000 atoms", ". . . m . c . . . . . . ."},
      {"Mop/s total = 1523.78 Threads = 4", ". . . m . . c"},
      {"Total number of threads: 48 ( 24.0 threads/process)", ". . . . c . c ."},
      {"Size: 1.2 GB, latency 3.5 us", ". m . . m ."},
      {"flops 9 x 32 x 32 207618048", ". m . m . m m"},
      {"Temp: 59 C  Power: 257 W", ". m . . m ."},
      {"P : 4", ". . c"},
      {"SLURM_NTASKS=16 SLURM_CPUS_PER_TASK=8 OMP_NUM_THREADS=4", "c c c"},
      {"\tMajor (requiring I/O) page faults: 3", ". . . . . m"},
      {"\tFile system outputs: 16", ". . . m"},
      {" Time step   20", ". . ."},
      {"Kernel: 12.3 \xc2\xb5s, 4.1\xce\xbcs, GPU 0 at 64 \xc2\xb0" "C", ". m . % . c . m ."},
      {"Hello from thread 3 of 8, rank 12 of 64 ranks; run 2 of 5", ". . . c . c . c . c . . . . ."},
      {"rows: 4000 columns: 4000 time steps: 2000", ". . . . . . ."},
      {"timestep = 0.5 fs, time per step = 1.2", ". . . . . . . . m"},
      {"Involuntary context switches: 1420", ". . . m"},
      {"Elapsed (wall clock) time (h:mm:ss or m:ss): 0:28.12", ". . . . . . . d"},
      {"\tMaximum resident set size (kbytes): 189819", ". . . . . m"},
      {"HPL_Tflops=0.912345 HPL_nprow=8 MPIRandomAccess_GUPs=0.0224 HPL_N=40000", "m c m ."},
      {"Energy = -4.6211818 at step 10000", ". . . . . ."},
      {"Number of zones: 8 x 8", ". . . . . ."},
      {"Version 3.3.1 of x86_64, v2 H2O", ". . . . . ."},
      // Past int's range beside a month: no day or year, and never converted to int.
      {"mar 21474836480", ". ."},
      {"LAMMPS (29 Oct 2020)", ". d d d"},
      {"Release date=March 28, 2019", ". d d d"},
      // How the program was built: versions and dates of the compiler are no results.
      {"compiler version: 'g++ (GCC) 11.3.1 20221121 (Red Hat 11.3.1-4)'", ". . . . . c . . ."},
      {"CP2K| version string: CP2K version 7.1", ". . . . . c"},
      {"Compiled with MPI 4.1 at -O3", ". . . c . ."},
      {" | Copyright (c) 2000 - 2023 |", ". . . c . c ."},
      // Words joined by underscores, and "min" that is a minimum in a label, a minute as a unit.
      {"num_mpi_processes:  4", ". c"},
      {"NumNodes=4 NumCPUs=320 NumTasks=160 BatchFlag=1", "c c c ."},
      {"xfersize : 1 MiB, at 2 kHz", ". . m . . m ."},
      {"bfs  min_nedge:  33554176", ". . ."},
      {"Rows per proc MIN: 257575", ". . . . c"},
      {"took 3 min, timer ticks 1 microseconds.", ". m . . . m ."},
      // A zone given as an offset from UTC, which reads as a number.
      {"Run started: Fri, 18 Dec 2026 04:27:19 +0000", ". . d d d d d d"},
      {"at 10:23:11 -05:00 and 12:00 +0100, not 12 +0100", ". d d . d d . . ."},
      // The number of a list's item; a number inside a path or a module's version.
      {"1) Calculation only took 7.5 s, so", "o . . . m . ."},
      {"(2) pair lj/cut, perpetual", "o . . ."},
      {"1) StdEnv/2023", "o p"},
      {"3) 4.5", ". ."},
      // A key's words are split at '_': SLURM_NTASKS names tasks.
      {"SLURM_NTASKS=64 SLURM_JOB_NAME=lj", "c ."},
      // Factors of one quantity share the name that any of them has.
      {"Domain decomposition: 2 x 2 x 2", ". . c . c . c"},
      {"  5 by 8 by 4 MPI processor grid", "c . c . c . . ."},
      {" Rank 0 of 64 on host cn001", ". c . c . . h"},
      {"# [ pairs: 16 ] [ window size: 64 ]", ". . . c . . . . . ."},
      // "3d" reads as a number, but it is a word of the label of the numbers after it.
      {"FFT Gflps 3d (1d only) = 23.456789 78.901234", ". . . . . . m m"},
      {" 3 of 5 tests passed", ". . . . ."},
      // A unit between two numbers parts them: the second has a label of its own.
      {"64 tasks, 64000 files", "c . . ."},
  };
  for (const auto& c : cases) EXPECT_EQ(meanings_of(c.line), c.meanings) << c.line;
}

TEST(DraftMeanings, AColumnHeadingNamesTheNumbersBelowIt) {
  draft::Heading heading;
  heading.line = "# Size       Avg Latency(us)    Checksum";
  draft::tokenize(heading.line, heading.tokens);
  ASSERT_TRUE(draft::is_heading(heading.line, heading.tokens));
  heading.active = true;
  EXPECT_EQ(meanings_of("1024                    2.83    1.2345678", heading), ". m .");
  EXPECT_EQ(meanings_of("1024                    2.83    1.2345678"), ". . .");
  // The factors of a process grid, under "P" and "Q".
  draft::Heading grid;
  grid.line = "T/V                N    NB     P     Q               Time                 Gflops";
  draft::tokenize(grid.line, grid.tokens);
  grid.active = true;
  EXPECT_EQ(meanings_of("WR11C2R4       57600   232     4     8             147.12             8.6601e+02", grid),
            ". . . c c m m");
  draft::LineTokens toks;
  draft::tokenize("Step 1.5 2.5", toks);
  EXPECT_FALSE(draft::is_heading("Step 1.5 2.5", toks));
  // A line whose value is a time or a date names no columns.
  for (const char* line : {"\tElapsed (wall clock) time (h:mm:ss or m:ss): 0:28.12", "Started on 2024-01-19 by jdoe"}) {
    draft::tokenize(line, toks);
    EXPECT_FALSE(draft::is_heading(line, toks)) << line;
  }
}

// How often a routine ran, and the counters of a profile, depend on how the work was split
// between threads and processes, even where two runs agree.
TEST(DraftMeanings, CallsAndCounterTablesAreMeasurements) {
  const struct {
    const char* heading;
    const char* line;
    const char* meanings;
  } cases[] = {
      {" ROUTINE             CALLS      AVE VOLUME [Bytes]", " MP_Bcast               27                     12.", ". m m"},
      {" ROUTINE             CALLS      AVE VOLUME [Bytes]", " MP_Group              154", ". m"},
      {" COUNTER                                    TOTAL       BLAS", " matmuls total          101219640       0.0%", ". . m %"},
      {" Quantity   Value   Error", " energy     -17.2043  1.0E-12", ". . ."},
      {"Timing:                              incl.     excl.", " Initialize Hamiltonian:     0.000     0.000   0.0% |",
       ". . m m % ."},
  };
  for (const auto& c : cases) {
    draft::Heading heading;
    heading.line = c.heading;
    draft::tokenize(heading.line, heading.tokens);
    heading.active = true;
    EXPECT_EQ(meanings_of(c.line, heading), c.meanings) << c.heading << "\n" << c.line;
  }
  EXPECT_EQ(meanings_of("Number of calls = 12"), ". . . . m");
}

// A verdict line states a result (its words are checked); a notice line warns or notes, or
// counts warnings (it is left out, since another good run prints other ones).
TEST(DraftMeanings, VerdictLinesStateAResultAndNoticeLinesWarnOrNote) {
  const struct {
    const char* line;
    bool verdict, notice;
  } cases[] = {
      {" VERIFICATION SUCCESSFUL", true, false},
      {" Verification    =     SUCCESSFUL", true, false},
      {"||r||=  0.0037027 ...... PASSED", true, false},
      {"*** SCF run converged in 13 steps ***", true, false},
      {"result within tolerance", true, false},
      {" BFGS: Geometry optimization completed successfully.", true, false},
      {"All tests PASSED!", true, false},
      {"Please send all errors/feedbacks to:", false, false},
      {"Verification being performed", false, false},
      {"Time in seconds = 12.5", false, false},
      {"- Computational tests pass if scaled residuals are less than                16.0", false, false},
      {"Spectral Convergence Tests::Result=PASSED", true, false},
      {"Solution Validates: avg error less than 1.000000e-13 on all three arrays", true, false},
      {"WARNING: Communication cutoff 0 is shorter than a bond length (src/comm.cpp:723)", false, true},
      {" *** WARNING in qs_scf.F:542 :: SCF run NOT converged ***", true, true},
      {"[17.5] [cn3:61:0]   ib_iface.c:946 UCX  WARNING IB: ibv_fork_init() failed", true, true},
      {"lmod: Note: the following modules have been reloaded", false, true},
      {" *Warning* max. SCF cycles performed", false, true},
      {" The number of warnings for this run is : 1", false, true},
      {" Warning - deprecated keyword FIX_OCCUPANCY found", false, true},
      {" Total energy = -1.5 (noted)", false, false},
      {" Denoted by the warn flag", false, false},
  };
  for (const auto& c : cases) {
    draft::LineTokens toks;
    draft::tokenize(c.line, toks);
    EXPECT_EQ(draft::is_verdict_line(c.line, toks), c.verdict) << c.line;
    EXPECT_EQ(draft::is_notice_line(c.line, toks), c.notice) << c.line;
  }
}

// Runs of one generated benchmark: results that stay, and measurements, dates, hosts, job ids,
// units and configuration that change from run to run, with lines that some runs print: a
// scheduler's variables, a module list, a warning, noise inside a table of numbers only. Runs
// 1 and 2 print all of them, and the noise at other rows of the table.
struct MixedRuns {
  std::vector<double> results;
  unsigned seed;
};

std::string mixed_run(const MixedRuns& m, unsigned run, bool optional_line) {
  std::mt19937 rng(m.seed * 7919 + run);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[160];
  std::string out = " Mini-app heat solver\n";
  std::snprintf(buf, sizeof buf, " Started %s %s %2d %02d:%02d:%02d %d on nid%05d\n", kDays[pick(0, 6)],
                kMonths[pick(0, 11)], pick(1, 28), pick(0, 23), pick(0, 59), pick(0, 59), pick(2019, 2026), pick(0, 99999));
  out += buf;
  std::snprintf(buf, sizeof buf, " Job ID: %d   Threads = %d\n", pick(100000, 9999999), 1 << pick(0, 6));
  out += buf;
  if (run % 3 != 0) {
    std::snprintf(buf, sizeof buf, "SLURM_NTASKS=%d\n  1) StdEnv/2023\n WARNING: grid of %d x %d ranks\n",
                  pick(1, 512), pick(1, 16), pick(1, 16));
    out += buf;
  }
  std::snprintf(buf, sizeof buf, " Run started: %s, %d %s %d %02d:%02d:%02d %+05d\n", kDays[pick(0, 6)], pick(1, 28),
                kMonths[pick(0, 11)], pick(2019, 2026), pick(0, 23), pick(0, 59), pick(0, 59), 100 * pick(-11, 12));
  out += buf;
  if (optional_line) out += " Warning: slow node\n";
  // Iterations: a value glued to its flag ("-3.01c") changes in the last digit, the count after it stays.
  for (int i = 1; i <= 3; ++i) {
    std::snprintf(buf, sizeof buf, "iter: %2d  %02d:%02d:%02d  %+.2fc  %d\n", i, pick(0, 23), pick(0, 59), pick(0, 59),
                  -1.0 * i + 0.01 * pick(-1, 1), 2 + i % 2);
    out += buf;
  }
  std::snprintf(buf, sizeof buf, "Histogram: %d %d %d %d %d\n", pick(0, 9), pick(0, 9), pick(0, 9), pick(0, 9), pick(0, 9));
  out += buf;
  // A quantity printed at every step, which roundoff changes in its last digits from run to
  // run (runs 1 and 2 differ on the first step), and on a later step may leave the same in two runs.
  for (int step = 1; step <= 4; ++step) {
    const int roundoff = (step > 1 ? pick(-1, 1) : 0) - static_cast<int>(run % 2);
    std::snprintf(buf, sizeof buf, " Step %d\n   Energy = %.9f\n", 10 * step, -1234.5 - 0.25 * step + 3e-7 * roundoff);
    out += buf;
  }
  // A profile of times, some of which print as 0 in both references and not in other runs.
  std::snprintf(buf, sizeof buf, "Timing:        incl.     excl.\n Setup:        %d.%03d     0.000\n Solve:        0.00%d     0.000\n\n",
                pick(0, 9), pick(0, 999), run <= 2 ? 0 : pick(1, 9));
  out += buf;
  // A table of numbers only, which noise from the launcher interrupts in some runs.
  out += " Size   Rate\n";
  const int noise_after = run == 1 || run == 2 || run == 4 ? static_cast<int>(run) : -1;
  for (int row = 0; row < 6; ++row) {
    std::snprintf(buf, sizeof buf, " %-6d %d.%02d\n", 1 << (3 * row), pick(1, 9999), pick(0, 99));
    out += buf;
    if (row == noise_after) {
      std::snprintf(buf, sizeof buf, "[%d.%06d] [cn%02d:%d:0]  ib_iface.c:946 UCX  WARNING IB: fork\n",
                    pick(1000000, 9999999), pick(0, 999999), pick(1, 99), pick(100, 99999));
      out += buf;
    }
  }
  for (std::size_t i = 0; i < m.results.size(); ++i) {
    std::snprintf(buf, sizeof buf, " Result %zu = %.12E   time %.3f s   (%.1f%%)\n", i + 1, m.results[i],
                  pick(1, 99999) / 1000.0, pick(1, 999) / 10.0);
    out += buf;
  }
  std::snprintf(buf, sizeof buf, " Memory used: %d MB, %d.%02d GB/s\n", pick(10, 9999), pick(1, 99), pick(0, 99));
  out += buf;
  std::snprintf(buf, sizeof buf, " Wall time = %d.%03d   Compile date = %d %s %d\n", pick(1, 999), pick(0, 999),
                pick(1, 28), kMonths[pick(0, 11)], pick(2019, 2026));
  out += buf;
  out += " Verification = SUCCESSFUL\n";
  return out;
}

TEST(DraftMeanings, RunsThatMixResultsWithVolatileFieldsPassTheirDraftAndFailWhenAResultChanges) {
  testsupport::TempDir dir;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    MixedRuns m{{}, seed};
    for (int i = 0; i < 1 + static_cast<int>(seed % 4); ++i) {
      m.results.push_back(std::uniform_real_distribution<double>(-1e4, 1e4)(rng));
    }
    const std::string a = mixed_run(m, 1, seed % 2 == 0);
    const std::string b = mixed_run(m, 2, false);
    draft::Options o;
    o.settings.record = true;
    const Drafted d = draft_from(dir, {a, b}, o);
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + a + "---\n" + b + "---\n" + d.text);
    // The results and the verdict are checked, and what stays of the iterations and the table.
    EXPECT_GE(d.result.tally.checks, static_cast<int64_t>(m.results.size()) + 1);
    EXPECT_EQ(d.text.find("F/-"), std::string::npos);  // no label holds a value glued to its flag
    for (const std::string* out : {&a, &b}) EXPECT_TRUE(validate(dir, *out, d.text).passed);
    for (unsigned run = 3; run < 6; ++run) {
      const Verdict v = validate(dir, mixed_run(m, run, run % 2 == 0), d.text);
      EXPECT_TRUE(v.passed && !v.any_fail_line) << v.report;
    }
    // No volatile token is a label or a check.
    for (const char* word : {"Started", "nid", "Job ID", "Threads", "Memory", "Wall", "time", "date", "SLURM",
                             "StdEnv", "WARNING", "Histogram", "Run started"}) {
      EXPECT_EQ(d.text.find(std::string("F/") + word), std::string::npos) << word;
    }
    for (const draft::CheckedField& f : d.result.checked) {
      std::string changed = a;
      const std::string original = a.substr(f.offset, f.length);
      if (f.integer) {
        changed.replace(f.offset, f.length, std::to_string(std::stoi(original) + 1));
      } else if (f.number) {
        double v = 0;
        textio::read_real(original, v);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.12E", v * (1 + 1e-8));  // a relative change of 1e-8
        changed.replace(f.offset, f.length, buf);
      } else {
        changed.replace(f.offset, f.length, "FAILED");
      }
      const Verdict v = validate(dir, changed, d.text);
      EXPECT_TRUE(v.failed && v.reached_x) << original << "\n" << v.report;
    }
  }
}

}  // namespace
}  // namespace drafttest
