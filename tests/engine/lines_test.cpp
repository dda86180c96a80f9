// The lines the commands write, each built directly: the check lines of > and =, the report
// line of R in its three forms, the tally of X and the error line. Every line arrives in one
// write, line feed included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "support/random.h"
#include "support/write_recorder.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

class LinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(out_rec.ok() && err_rec.ok());
    output.channels = textio::Out{out_rec.fd(), err_rec.fd(), false};
  }

  // A field marked on the current line: the cursor just after `field`, which starts the line.
  void mark_field(const std::string& field) {
    textio::assign(cursor.line, field + " rest");
    cursor.line_number = 3;
    cursor.column = static_cast<int32_t>(field.size()) + 1;
    mark = Mark{3, 1};
  }

  testsupport::WriteRecorder out_rec;
  testsupport::WriteRecorder err_rec;
  Output output;
  Command command;
  Cursor cursor;
  Mark mark;
  LastValue last;
  Tally tally;
};

TEST_F(LinesTest, NumberCheckLinesInRealAndIntegerForm) {
  struct Row {
    std::string field;
    double target, tolerance;
    bool integer_mode;
    std::string line;
    bool passed;
  };
  const std::vector<Row> rows = {
      {"12.47", 12.5, 0.5, false, "> Value= 12.470000000     Target= 12.500000000     Tolerance=0.50000000000    ", true},
      {"1.5e-5", 1.2e-5, 1.0e-6, false,
       "> Value=0.15000000000E-04 Target=0.12000000000E-04 Tolerance=0.10000000000E-05", false},
      {"-0.25", 0.0, 0.05, false, "> Value=-.25000000000     Target= 0.0000000000     Tolerance=0.50000000000E-01", false},
      {"123", 120, 5, true, "> Value=              123 Target=              120 Tolerance=                5", true},
      {"-7", 0, 2, true, "> Value=               -7 Target=                0 Tolerance=                2", false},
      // Rounded values beyond 32 bits are shown whole while they fit the 17 columns.
      {"3e10", 3e10, 0, true, "> Value=      30000000000 Target=      30000000000 Tolerance=                0", true},
      {"1e17", 0, 0, true, "> Value=***************** Target=                0 Tolerance=                0", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    mark_field(row.field);
    command.target = row.target;
    command.tolerance = row.tolerance;
    command.integer_mode = row.integer_mode;
    const Tally before = tally;
    ASSERT_EQ(check_number(output, command, cursor, mark, last, tally), textio::kGoOn);
    Lines want = {row.line + "\n"};
    if (!row.passed) want.push_back("FAIL " + std::string(68, '<') + "\n");
    EXPECT_EQ(out_rec.writes(), want);
    EXPECT_EQ(tally.passes - before.passes, row.passed ? 1 : 0);
    EXPECT_EQ(tally.fails - before.fails, row.passed ? 0 : 1);
  }
}

TEST_F(LinesTest, RealCheckLinesShowEveryRealAsWrittenAfresh) {
  // Reals that return to their place from line to line or move to another: a target equal to
  // the value, a value equal to the last target or tolerance, zero and negative zero, reals
  // apart only in their last bits, a tolerance that stays, changes or comes back. The places
  // remember their last reals, and no line may show a remembered slot that is not its real's.
  const std::vector<double> pool = {0.001, 12.5,  -12.5, 0.0, -0.0, 1e-7, 3.25, 99999999999.5,
                                    0.5,   1234.5678901, 1234.5678902};
  uint64_t state = 7;
  auto draw = [&](std::size_t kinds) {
    testsupport::advance(state);
    return pool[(state >> 33) % kinds];
  };
  auto slot = [](double x) {
    std::string text;
    textio::append_real_slot(text, x);
    return text;
  };
  Lines want;
  Lines got;
  for (int line = 0; line < 3000; ++line) {
    const double value = draw(pool.size());
    const double target = (state >> 20) % 3 == 0 ? value : draw(pool.size());
    const double tolerance = draw(line < 1500 ? 2 : pool.size());
    char field[40];
    std::snprintf(field, sizeof field, "%.17g", value);
    mark_field(field);
    command.target = target;
    command.tolerance = tolerance;
    command.integer_mode = false;
    ASSERT_EQ(check_number(output, command, cursor, mark, last, tally), textio::kGoOn);
    want.push_back("> Value=" + slot(value) + " Target=" + slot(target) + " Tolerance=" + slot(tolerance) + "\n");
    if (line % 100 == 99) {  // before the socket's buffer fills
      for (std::string& written : out_rec.writes()) got.push_back(std::move(written));
    }
  }
  std::erase_if(got, [](const std::string& written) { return written.starts_with("FAIL"); });
  EXPECT_EQ(got, want);
}

TEST_F(LinesTest, TextCheckLineWritesBothTextsWithTheirPadding) {
  mark_field("ab  ");
  command.letter = '=';
  textio::assign(command.argument, "ab");
  command.argument_length = 2;
  ASSERT_EQ(check_text(output, command, cursor, mark, tally), textio::kGoOn);
  EXPECT_EQ(out_rec.writes(), (Lines{"= Value=ab   Target=ab\n"}));
  EXPECT_EQ(tally.passes, 1);

  // A line of more than 2000 columns is still one write.
  const std::string field(1000, 'x');
  mark_field(field);
  cursor.column = 1025;  // the field runs to the end of the line, its padding included
  textio::assign(command.argument, std::string(1024, 'y'));
  command.argument_length = 1024;
  ASSERT_EQ(check_text(output, command, cursor, mark, tally), textio::kGoOn);
  const Lines got = out_rec.writes();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "= Value=" + field + " rest" + std::string(19, ' ') + " Target=" + std::string(1024, 'y') + "\n");
  EXPECT_EQ(got[1], "FAIL " + std::string(68, '<') + "\n");
}

TEST_F(LinesTest, ChecksOfAFieldMarkedOnAnotherLineStopWithLineChange) {
  mark_field("12");
  mark.line = 2;
  textio::assign(command.text, ">/12/0/");
  EXPECT_EQ(check_number(output, command, cursor, mark, last, tally), RunEnd(8));
  EXPECT_EQ(check_text(output, command, cursor, mark, tally), RunEnd(8));
  const std::string error = " Error executing >/12/0/ - Line Change\n";
  EXPECT_EQ(out_rec.writes(), (Lines{error, error}));
  EXPECT_EQ(err_rec.writes(), (Lines{"8\n", "8\n"}));
  EXPECT_EQ(output.ending.kind, EndKind::kErrorStop);
  EXPECT_EQ(output.ending.message, "Line Change");
}

TEST_F(LinesTest, ReportLineInItsThreeFormsBetweenBlankLines) {
  struct Row {
    int32_t passes, fails;
    std::string name;
    std::string line;
  };
  const std::vector<Row> rows = {
      {3, 2, "alpha", "alpha FAILED    2 fails and    3 passes"},
      {5, 0, "alpha  ", "alpha PASSED    5 tests - no failures"},
      {0, 0, "alpha", "alpha ????? - no tests"},
      {0, 12345, "  beta", "  beta FAILED **** fails and    0 passes"},
      // The name is the argument's first 32 columns.
      {1, 0, std::string(32, 'n') + "cut", std::string(32, 'n') + " PASSED    1 tests - no failures"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    tally.passes = row.passes;
    tally.fails = row.fails;
    const Tally before = tally;
    ASSERT_EQ(report(output, TextView(row.name), tally), textio::kGoOn);
    EXPECT_EQ(out_rec.writes(), (Lines{" \n", row.line + "\n", " \n"}));
    EXPECT_EQ(tally.passes, 0);
    EXPECT_EQ(tally.fails, 0);
    EXPECT_EQ(tally.benchmarks_failed - before.benchmarks_failed, row.fails > 0 ? 1 : 0);
    EXPECT_EQ(tally.benchmarks_passed - before.benchmarks_passed, row.fails == 0 && row.passes > 0 ? 1 : 0);
  }
}

TEST_F(LinesTest, TallyLine) {
  struct Row {
    int32_t passed, failed;
    std::string line;
  };
  const std::vector<Row> rows = {
      {2, 1, "Finished Testing   3 benchmarks -   2 passed, and   1 failed"},
      {0, 0, "Finished Testing   0 benchmarks -   0 passed, and   0 failed"},
      {1000, 234, "Finished Testing1234 benchmarks -1000 passed, and 234 failed"},
      {10000, 1, "Finished Testing**** benchmarks -**** passed, and   1 failed"},
  };
  for (const Row& row : rows) {
    tally.benchmarks_passed = row.passed;
    tally.benchmarks_failed = row.failed;
    EXPECT_EQ(finish(output, tally), RunEnd(0));
    EXPECT_EQ(out_rec.writes(), (Lines{row.line + "\n"}));
  }
  EXPECT_EQ(output.ending.kind, EndKind::kFinished);
}

TEST_F(LinesTest, ShowFieldWritesTheFieldAsMarked) {
  mark_field(" 12.47");
  ASSERT_EQ(show_field(output, cursor, mark), textio::kGoOn);
  mark = Mark{3, 5};
  cursor.column = 5;  // an empty field: an empty line
  ASSERT_EQ(show_field(output, cursor, mark), textio::kGoOn);
  EXPECT_EQ(out_rec.writes(), (Lines{" 12.47\n", "\n"}));
}

}  // namespace
}  // namespace engine
