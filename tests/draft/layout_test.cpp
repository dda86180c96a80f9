// What the draft of a one-line reference holds: the label, the cursor moves and the check.
#include <gtest/gtest.h>

#include <string>

#include "draft_helpers.h"
#include "support/temp_dir.h"
#include "validate.h"

namespace drafttest {
namespace {

std::string commands_of(const std::string& draft) {
  // The line after the quote of the one checked line.
  const auto quote = draft.find("\n\n! ");
  if (quote == std::string::npos) return "";
  const auto start = draft.find('\n', quote + 3) + 1;
  std::string out;
  for (auto at = start; at < draft.size() && draft[at] != '\n';) {
    const auto end = draft.find('\n', at);
    const std::string line = draft.substr(at, end - at);
    if (line.rfind("!", 0) != 0) out += (out.empty() ? "" : "|") + line;
    at = end + 1;
    if (at < draft.size() && draft[at] == '\n') break;
  }
  return out;
}

TEST(DraftLayout, EachLineIsReachedByItsLabelAndEachNumberByBlankHops) {
  const struct {
    const char* line;
    const char* commands;
  } cases[] = {
      {"Energy = 12.47 eV", "F/Energy =/ B < W >/12.47/0.025/"},
      {"  tol=1.855", "F/tol=/ < W >/1.855/0.0025/"},
      {"run (2.515) go", "F/run (/ < W >/2.515/0.0025/"},
      {"    1 tests completed", "F/tests completed/ -1024 B < W >/1/0/"},
      {"  1  2.015", "N1 B < W >/1/0/ B < W >/2.015/0.0025/"},
      {"a/b 7", "F|a/b| B < W >/7/0/"},
      {"x 5 y 6", "F/x/ B < W >/5/0/ F/y/ B < W >/6/0/"},
      {"x 5 6", "F/x/ B < W >/5/0/ B < W >/6/0/"},
      {"v = 0.0", "F/v =/ B < W >/0./0.25/"},
      {"n = 3000000000", "F/n =/ B < W >/3.e9/0.5/"},
      // Whole numbers beyond 15 digits: the target holds the exact digits of their double.
      {"n = 1234567890123450000.", "F/n =/ B < W >/1234567890123450112./0.5/"},
      {"n = 123456789012345678901", "F/n =/ B < W >/123456789012345683968./0.5/"},
      {"e = 1.5125D+03,", "F/e =/ B < W >/1512.5/0.25/"},
      // A word that begins with a number holds a value: no label ("-3.60c" is "-3.61c" elsewhere).
      {"Size:   12x  12x  12", "F/Size:/ B W B W B < W >/12/0/"},
      {"date 2004-05-12 host node7", ""},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    const Drafted d = draft_from(dir, {std::string(c.line) + "\n"});
    EXPECT_EQ(d.result.tally.checks == 0 ? "" : commands_of(d.text), c.commands) << c.line << "\n" << d.text;
  }
}

TEST(DraftLayout, TolerancesFollowRelAndAbsAndAreNeverZeroInRealMode) {
  const struct {
    double rel, abs;
    const char* line;
    const char* commands;
  } cases[] = {
      {1e-3, 0.5, "v = 12.55", "F/v =/ B < W >/12.55/0.5/"},
      {1e-3, 1e-12, "v = -2.015E+03", "F/v =/ B < W >/-2015./2.015/"},
      {0, 0, "v = 0.0", "F/v =/ B < W >/0./5e-324/"},
      {0, 0, "v = 1.515", "F/v =/ B < W >/1.515/5e-324/"},
      {0.5, 0.5, "n = 12", "F/n =/ B < W >/12/0/"},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    draft::Options o;
    o.settings.rel = c.rel;
    o.settings.abs = c.abs;
    const std::string out = std::string(c.line) + "\n";
    const Drafted d = draft_from(dir, {out}, o);
    EXPECT_EQ(commands_of(d.text), c.commands) << c.line;
    EXPECT_TRUE(validate(dir, out, d.text).passed) << d.text;
  }
}

TEST(DraftLayout, ALabelIsNotOneThatAnEarlierLineHolds) {
  testsupport::TempDir dir;
  // "Sum" stands on the first line too: the label of the second line must reach past it.
  const Drafted d = draft_from(dir, {"Sum = 1.505\nnew Sum = 2.505\nSum = 3.505\n"});
  EXPECT_NE(d.text.find("F/Sum =/ B < W >/1.505/"), std::string::npos) << d.text;
  EXPECT_NE(d.text.find("F/new Sum =/ B < W >/2.505/"), std::string::npos) << d.text;
  EXPECT_NE(d.text.find("F/Sum =/ B < W >/3.505/"), std::string::npos) << d.text;
  // A label that the lines between would hold: found again from the nearest line that F
  // finds (a heading), so that a line printed in between moves nothing.
  const Drafted n = draft_from(dir, {"step 1.505\nstep x\nstep 2.505\n"});
  EXPECT_NE(n.text.find("F/step x/ F/step/ B < W >/2.505/"), std::string::npos) << n.text;
  const Verdict inserted = validate(dir, "step 1.505\nstep x\n[cn01:42] warning\nstep 2.505\n", n.text);
  EXPECT_TRUE(inserted.passed && inserted.reached_x) << inserted.report;

}

}  // namespace
}  // namespace drafttest
