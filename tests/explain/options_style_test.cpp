// Command line and colour decisions of kxvalid-explain.
#include <gtest/gtest.h>

#include <vector>

#include "explain/options.h"
#include "explain/style.h"

namespace explain {
namespace {

// Lets a test write its command line as a braced list. The list holds the arguments alone, without
// the program's name in front. The vector is gone when this returns, but its views point at string
// literals, which last for the whole program.
ParseResult parse(std::vector<std::string_view> args) { return parse_options(args); }

// Operands are taken by position: the first is the test file, the second the instruction file. The
// second half also fixes the defaults, since no flag is given there.
TEST(ExplainOptions, OperandsAndFlags) {
  const ParseResult r = parse({"--all", "--color=never", "out.txt", "ins.txt"});
  ASSERT_EQ(r.outcome, ParseOutcome::kRun);
  EXPECT_TRUE(r.options.all);
  EXPECT_EQ(r.options.color, ColorMode::kNever);
  EXPECT_EQ(r.options.test_file, "out.txt");
  EXPECT_EQ(r.options.instruction_file, "ins.txt");

  // After "--" a name that begins with a dash is a file; a lone "-" is always one.
  const ParseResult dashed = parse({"--", "-odd.txt", "-"});
  ASSERT_EQ(dashed.outcome, ParseOutcome::kRun);
  EXPECT_EQ(dashed.options.test_file, "-odd.txt");
  EXPECT_EQ(dashed.options.instruction_file, "-");
  EXPECT_FALSE(dashed.options.all);
  EXPECT_EQ(dashed.options.color, ColorMode::kAuto);
}

// Options may stand between the operands as well as before them.
TEST(ExplainOptions, OutputsTakeTheirValueAfterAnEqualsSignOrAsTheNextArgument) {
  const ParseResult joined = parse({"--format=github", "--junit=r.xml", "--html=p.html", "t", "i"});
  ASSERT_EQ(joined.outcome, ParseOutcome::kRun);
  EXPECT_EQ(joined.options.format, OutputFormat::kGithub);
  EXPECT_EQ(joined.options.junit_file, "r.xml");
  EXPECT_EQ(joined.options.html_file, "p.html");
  // An option that needs a value takes the next argument whatever it looks like, so -r.xml becomes
  // the file for --junit and not an unknown option. Here --html stands between t and i and takes
  // t.html. Were it left as an operand, i would be a third one and an error.
  const ParseResult apart = parse({"--format", "json", "--junit", "-r.xml", "t", "--html", "t.html", "i"});
  ASSERT_EQ(apart.outcome, ParseOutcome::kRun);
  EXPECT_EQ(apart.options.format, OutputFormat::kJson);
  EXPECT_EQ(apart.options.junit_file, "-r.xml");
  EXPECT_EQ(apart.options.html_file, "t.html");
  EXPECT_EQ(apart.options.test_file, "t");
  EXPECT_EQ(apart.options.instruction_file, "i");
  EXPECT_EQ(parse({"t", "i"}).options.format, OutputFormat::kText);
}

// Parsing ends at the help or version flag. In the second line neither the unknown --bogus nor the
// missing second operand turns the outcome into a usage error.
TEST(ExplainOptions, HelpAndVersionWinOverEverythingAfterThem) {
  EXPECT_EQ(parse({"--help"}).outcome, ParseOutcome::kHelp);
  EXPECT_EQ(parse({"a", "-h", "--bogus"}).outcome, ParseOutcome::kHelp);
  EXPECT_EQ(parse({"--version", "x"}).outcome, ParseOutcome::kVersion);
}

TEST(ExplainOptions, ColourValues) {
  // A bare --color means always and leaves the next argument alone, so t and i are still the two
  // operands. Both spellings of the option are accepted, and yes and no stand for always and
  // never.
  const struct {
    std::string_view arg;
    ColorMode mode;
  } cases[] = {{"--color", ColorMode::kAlways},        {"--color=always", ColorMode::kAlways},
               {"--colour=auto", ColorMode::kAuto},    {"--color=never", ColorMode::kNever},
               {"--color=no", ColorMode::kNever},      {"--color=yes", ColorMode::kAlways}};
  for (const auto& c : cases) {
    const ParseResult r = parse({c.arg, "t", "i"});
    ASSERT_EQ(r.outcome, ParseOutcome::kRun) << c.arg;
    EXPECT_EQ(r.options.color, c.mode) << c.arg;
  }
}

TEST(ExplainOptions, UsageErrorsSayWhat) {
  // An empty value, as in --html=, is told like a missing one. An unknown option is quoted whole
  // with its value, and --formats is not taken for --format though it begins with the same
  // letters.
  const struct {
    std::vector<std::string_view> args;
    std::string_view says;
  } cases[] = {{{"--color=sometimes", "t", "i"}, "'sometimes'"},
               {{"--frobnicate", "t", "i"}, "unrecognized option '--frobnicate'"},
               {{"t"}, "missing file operand"},
               {{}, "missing file operand"},
               {{"t", "i", "extra"}, "extra operand 'extra'"},
               {{"--format=xml", "t", "i"}, "invalid argument 'xml' for '--format'"},
               {{"t", "i", "--junit"}, "option '--junit' requires an argument"},
               {{"--html=", "t", "i"}, "option '--html' requires an argument"},
               {{"--formats=json", "t", "i"}, "unrecognized option '--formats=json'"}};
  for (const auto& c : cases) {
    const ParseResult r = parse(c.args);
    EXPECT_EQ(r.outcome, ParseOutcome::kUsageError);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

// The arguments are the mode, whether the output is a terminal, then the values of NO_COLOR and
// TERM, where null means not set. The last two count only in auto mode. TERM must be exactly
// "dumb" to turn colour off, so "dumber" keeps it.
TEST(ExplainStyle, ColourOnlyOnATerminalUnlessAsked) {
  EXPECT_TRUE(decide_colour(ColorMode::kAuto, true, nullptr, "xterm"));
  EXPECT_TRUE(decide_colour(ColorMode::kAuto, true, "", nullptr));  // an empty NO_COLOR is unset
  EXPECT_FALSE(decide_colour(ColorMode::kAuto, true, "1", "xterm"));
  EXPECT_FALSE(decide_colour(ColorMode::kAuto, true, nullptr, "dumb"));
  EXPECT_TRUE(decide_colour(ColorMode::kAuto, true, nullptr, "dumber"));
  EXPECT_FALSE(decide_colour(ColorMode::kAuto, false, nullptr, "xterm"));
  EXPECT_TRUE(decide_colour(ColorMode::kAlways, false, "1", "dumb"));  // an explicit request wins
  EXPECT_FALSE(decide_colour(ColorMode::kNever, true, nullptr, "xterm"));
}

// The error tone is bold red, and the reset after it keeps the colour from running into the text
// that follows. Plain text gets no escape sequences even when colour is on.
TEST(ExplainStyle, PaintWrapsOnlyWithColour) {
  EXPECT_EQ(paint(Style{false}, Tone::kError, "error:"), "error:");
  EXPECT_EQ(paint(Style{true}, Tone::kError, "error:"), "\x1b[1;31merror:\x1b[0m");
  EXPECT_EQ(paint(Style{true}, Tone::kPlain, "text"), "text");
}

}  // namespace
}  // namespace explain
