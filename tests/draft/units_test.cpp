// The pieces of a draft: which tokens are numbers, target and tolerance texts, the alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "draft/align.h"
#include "draft/commands.h"
#include "draft/field_plan.h"
#include "draft/number_text.h"
#include "draft/options.h"
#include "draft/reference.h"
#include "draft/text_buffer.h"
#include "draft/tokens.h"

namespace draft {
namespace {

TEST(DraftTokens, ANumberIsWhatTheValidatorReadsAsExactlyThatNumber) {
  const struct {
    const char* token;
    bool number;
    double value;
    bool integer;
    int offset;  // where the number starts in the token
  } cases[] = {
      {"42", true, 42, true, 0},           {"-7", true, -7, true, 0},
      {"+5", true, 5, true, 0},            {"007", true, 7, true, 0},
      {"12.47", true, 12.47, false, 0},    {".5", true, 0.5, false, 0},
      {"5.", true, 5, false, 0},           {"1.5E3", true, 1500, false, 0},
      {"2.5D+01", true, 25, false, 0},     {"1.0Q2", true, 100, false, 0},
      {"1.0+5", true, 1e5, false, 0},      {"6140517.", true, 6140517, false, 0},
      {"1.5,", true, 1.5, false, 0},       {"3)", true, 3, true, 0},
      {"time=1.85", true, 1.85, false, 5}, {"(2.5)", true, 2.5, false, 1},
      {"x=-3", true, -3, true, 2},         {"12x", false, 0, false, 0},
      {"12.5%", false, 0, false, 0},       {"1,234.5", false, 0, false, 0},
      {"3/4", false, 0, false, 0},         {"3*2.5", false, 0, false, 0},
      {"2004-05-12", false, 0, false, 0},  {"Time", false, 0, false, 0},
      {".true.", false, 0, false, 0},      {"node017", false, 0, false, 0},
      {"x86_64", false, 0, false, 0},      {"-", false, 0, false, 0},
      {"...", false, 0, false, 0},         {"1e400", false, 0, false, 0},
      {"1.2.3", false, 0, false, 0},       {"N/A", false, 0, false, 0},
      {"HPL_Anorm1=10096.6", true, 10096.6, false, 11}, {"FFT_235=0", true, 0, true, 8},
      {"run-3", false, 0, false, 0},       {"v2=x", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    LineTokens toks;
    tokenize(std::string("  ") + c.token + " end", toks);
    ASSERT_EQ(toks.tokens.size(), 2u) << c.token;
    const Token& t = toks.tokens[0];
    EXPECT_EQ(t.number_start > 0, c.number) << c.token;
    if (!c.number || t.number_start == 0) continue;
    EXPECT_EQ(t.value, c.value) << c.token;
    EXPECT_EQ(t.integer_form, c.integer) << c.token;
    EXPECT_EQ(t.number_start, 3 + c.offset) << c.token;
  }
}

TEST(DraftTokens, TokensEndAtBlanksAndBackspacesAndThoseBeyondTheLastColumnAreCounted) {
  LineTokens toks;
  std::string line = "a\tb  c\bd";
  line += std::string(1012, ' ') + "12345 6";  // 12345 runs from column 1021 past 1024
  tokenize(line, toks);
  ASSERT_EQ(toks.tokens.size(), 4u);
  EXPECT_EQ(toks.tokens[0].start, 1);
  EXPECT_EQ(toks.tokens[0].end, 4);
  EXPECT_EQ(toks.tokens[1].start, 6);
  EXPECT_EQ(toks.tokens[2].end, 9);
  EXPECT_TRUE(toks.tokens[3].cut);
  EXPECT_EQ(toks.tokens[3].end, 1025);
  EXPECT_EQ(toks.beyond, 1);
}

TEST(DraftTokens, AWordsCoreIsItWithoutTheTabsAndColourCodesAtItsEnds) {
  const struct {
    const char* token;
    int core_start;  // columns within the token, from 1; equal when it has no core
    int core_end;
  } cases[] = {
      {"word", 1, 5},           {"\tword", 2, 6},      {"word\t", 1, 5},
      {"\x1b[1mword\x1b[0m", 5, 9}, {"\x1b[1;31mok", 8, 10}, {"\x1bMword", 3, 7},
      {"wo\trd", 0, 0},         {"a\x1b[0mb", 0, 0},   {"\t", 0, 0},
      {"\x1b[0m", 0, 0},        {"\t\t\x1b[0m", 0, 0},
  };
  for (const auto& c : cases) {
    LineTokens toks;
    const std::string line = std::string(" ") + c.token;
    tokenize(line, toks);
    ASSERT_EQ(toks.tokens.size(), 1u) << c.token;
    const Token& t = toks.tokens[0];
    EXPECT_EQ(has_core(t), c.core_end > c.core_start) << c.token;
    if (!has_core(t)) continue;
    EXPECT_EQ(t.core_start, 1 + c.core_start) << c.token;
    EXPECT_EQ(t.core_end, 1 + c.core_end) << c.token;
  }
}

TEST(DraftTokens, ShapesIgnoreNumbersDigitsInWordsAndBlankRuns) {
  auto shape = [](const std::string& line) {
    LineTokens toks;
    tokenize(line, toks);
    return shape_hash(line, toks);
  };
  EXPECT_EQ(shape(" Time =  1.85 s on node1"), shape(" Time = -12.3E+01 s   on node27"));
  EXPECT_NE(shape(" Time = 1.85 s"), shape(" Time = 1.85 ms"));
  EXPECT_NE(shape(" Time = 1.85"), shape(" Time = 1.85 1"));
}

TEST(DraftNumberText, TargetsAreShortestTextsThatReadBackAndKeepTheirMode) {
  const struct {
    double value;
    const char* real;
  } cases[] = {
      {2, "2."},          {1e20, "1.e20"},       {12.47, "12.47"},  {-0.25, "-0.25"},
      {1.5e-7, "1.5e-7"}, {0, "0."},             {-1234.567890123, "-1234.567890123"},
      {5e-324, "5.e-324"}, {1.7976931348623157e308, "1.7976931348623157e308"},
  };
  for (const auto& c : cases) {
    const auto text = real_target(c.value);
    ASSERT_TRUE(text.has_value()) << c.value;
    EXPECT_EQ(*text, c.real);
    EXPECT_EQ(*read_back(*text), c.value);
  }
  EXPECT_EQ(integer_target(-2147483647.0), "-2147483647");
  EXPECT_FALSE(real_target(INFINITY).has_value());
}

TEST(DraftNumberText, EveryDoubleReadsBackExactlyFromItsTarget) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    double v;
    const uint64_t bits = rng();
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const auto text = real_target(v);
    ASSERT_TRUE(text.has_value()) << v;
    EXPECT_NE(text->find('.'), std::string::npos);
    EXPECT_EQ(*read_back(*text), v) << *text;
  }
}

TEST(DraftNumberText, TolerancesDropTheNoiseOfTheProductButNeverReachZero) {
  EXPECT_EQ(tolerance_number(1e-6 * 12.47)->text(), "1.247e-5");
  EXPECT_EQ(tolerance_number(0.5)->text(), "0.5");
  EXPECT_EQ(tolerance_number(5e-324)->text(), "5e-324");
  EXPECT_GT(*read_back(tolerance_number(5e-324)->text()), 0.0);
  EXPECT_FALSE(tolerance_number(0).has_value());
}

// A number text as benchmarks print them, drawn at random: a sign or none, 1 to 17 significant
// digits with leading and trailing zeros, the period anywhere or nowhere, an exponent with any
// of the letters (or a sign alone), tiny and huge, and a terminator after it or none.
struct PrintedNumber {
  std::string text;
  int significant = 0;  // digits from the first to the last nonzero one
};

PrintedNumber random_printed_number(std::mt19937_64& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  PrintedNumber out;
  static const char* const kSigns[] = {"", "", "-", "+"};
  std::string digits(static_cast<std::size_t>(pick(3)), '0');
  if (pick(8) == 0) {
    digits += std::string(static_cast<std::size_t>(1 + pick(4)), '0');  // a zero
  } else {
    out.significant = 1 + pick(17);
    for (int k = 0; k < out.significant; ++k) {
      const bool end = k == 0 || k + 1 == out.significant;
      digits += static_cast<char>('0' + (end ? 1 + pick(9) : pick(10)));
    }
    digits += std::string(static_cast<std::size_t>(pick(4)), '0');
  }
  if (pick(4) != 0) digits.insert(static_cast<std::size_t>(pick(static_cast<int>(digits.size()) + 1)), ".");
  out.text = std::string(kSigns[pick(4)]) + digits;
  if (pick(3) != 0) {
    static const char* const kLetters[] = {"e", "E", "d", "D", "q", "Q", ""};
    const std::string letter = kLetters[pick(7)];
    const int size = pick(4) == 0 ? 300 + pick(40) : pick(4) == 0 ? pick(300) : pick(30);
    std::string sign = pick(2) == 0 ? "-" : (pick(2) == 0 ? "+" : "");
    if (letter.empty() && sign.empty()) sign = "+";  // "1.5-7": the sign alone begins it
    std::string exponent = std::to_string(size);
    if (exponent.size() < 3 && pick(2) == 0) exponent.insert(0, "0");
    out.text += letter + sign + exponent;
  }
  static const char* const kEnds[] = {"", "", "", ",", ")"};
  out.text += kEnds[pick(5)];
  return out;
}

TEST(DraftNumberText, APrintedNumberOfFewDigitsIsWrittenFromItsDigitsAsTheValueIsWrittenOut) {
  std::mt19937_64 rng(19);
  int shown = 0;
  for (int i = 0; i < 200000; ++i) {
    const PrintedNumber printed = random_printed_number(rng);
    double value = 0;
    bool integer_form = false;
    if (!read_number_field(printed.text, value, integer_form) || !std::isfinite(value)) continue;
    const auto written_out = real_target(value);
    ASSERT_TRUE(written_out.has_value()) << printed.text;
    const auto from_digits = shown_target(shown_decimal(printed.text), value);
    // Whenever the digits are few enough and the value is well inside the range, they are used,
    // but for a whole number beyond them ("12345678901234500000.").
    const bool in_range = printed.significant == 0 || (std::fabs(value) > 1e-299 && std::fabs(value) < 1e299);
    const bool long_whole = std::fabs(value) >= 1e15 && std::fabs(value) < 1e21 && value == std::trunc(value);
    if (printed.significant <= kShownDigits && in_range && !long_whole) {
      EXPECT_TRUE(from_digits.has_value()) << printed.text;
    }
    if (printed.significant > kShownDigits) {
      EXPECT_FALSE(from_digits.has_value()) << printed.text;
    }
    if (!from_digits) continue;
    ++shown;
    EXPECT_EQ(from_digits->text(), *written_out) << printed.text;
    EXPECT_EQ(std::signbit(from_digits->value), std::signbit(value)) << printed.text;
    EXPECT_EQ(from_digits->value, value) << printed.text;
    const auto target = printed_target(shown_decimal(printed.text), value);
    ASSERT_TRUE(target.has_value()) << printed.text;
    EXPECT_EQ(target->text(), *written_out) << printed.text;
  }
  EXPECT_GT(shown, 100000);
}

TEST(DraftNumberText, APrintedTargetIsTheWrittenOutTargetInEveryForm) {
  const struct {
    const char* printed;
    double value;
    const char* target;
  } cases[] = {
      {"-5.5432382191E+03", -5543.2382191, "-5543.2382191"},
      {"4.594345764426D-02", 4.594345764426e-2, "0.04594345764426"},
      {"0.1000E+06", 1e5, "1.e5"},         {"10000.", 1e4, "10000."},
      {"1.0+5", 1e5, "1.e5"},              {"-.5e-3)", -5e-4, "-5.e-4"},  
      {"-0.000", -0.0, "-0."},             {"0.0E+00,", 0.0, "0."},
      {"1.5Q-300", 1.5e-300, "1.5e-300"},  {"007.50", 7.5, "7.5"},
      // More digits than a decimal keeps through a double: the value is written out.
      {"0.12345678901234567", 0.12345678901234567, "0.12345678901234566"},
      {"", 0.1 + 0.2, "0.30000000000000004"},
  };
  for (const auto& c : cases) {
    const auto target = printed_target(shown_decimal(c.printed), c.value);
    ASSERT_TRUE(target.has_value()) << c.printed;
    EXPECT_EQ(target->text(), c.target) << c.printed;
    EXPECT_EQ(target->value, c.value) << c.printed;
    EXPECT_EQ(*real_target(c.value), c.target) << c.printed;
  }
}

// The tolerance text made the long way: rounded to 15 digits, read back, written out shortest
// (real_target without the period it adds to a mantissa that has none).
std::string tolerance_the_long_way(double value) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
  const auto rounded = read_back(std::string_view(buf, static_cast<std::size_t>(end - buf)));
  std::string text = *real_target(rounded && *rounded > 0 ? *rounded : value);
  const std::size_t e = std::min(text.find('e'), text.size());
  if (text[e - 1] == '.') text.erase(e - 1, 1);
  return text;
}

TEST(DraftNumberText, ToleranceTextsAreTheLongWaysAndTheMemoGivesThemAgain) {
  std::mt19937_64 rng(23);
  ToleranceMemo memo;
  std::vector<double> made;
  for (int i = 0; i < 50000; ++i) {
    double value = 0;
    switch (rng() % 4) {
      case 0: {  // any positive double
        const uint64_t bits = rng() >> 1;
        std::memcpy(&value, &bits, sizeof value);
        break;
      }
      case 1:  // steps of a last digit, and a relative part of a printed value
        value = 2.5 * std::pow(10.0, static_cast<int>(rng() % 40) - 30);
        break;
      case 2:
        value = 1e-10 * static_cast<double>(rng() % 100000000000ull) * std::pow(10.0, static_cast<int>(rng() % 20) - 10);
        break;
      default:  // one made before: the memo's
        value = made.empty() ? 0.5 : made[rng() % made.size()];
    }
    if (!std::isfinite(value) || !(value > 0)) continue;
    made.push_back(value);
    const auto text = tolerance_number(value);
    ASSERT_TRUE(text.has_value()) << value;
    EXPECT_EQ(text->text(), tolerance_the_long_way(value)) << value;
    EXPECT_EQ(text->value, *read_back(text->text())) << value;
    const auto remembered = tolerance_number(value, memo);
    ASSERT_TRUE(remembered.has_value()) << value;
    EXPECT_EQ(remembered->text(), text->text()) << value;
    EXPECT_EQ(remembered->value, text->value) << value;
  }
  EXPECT_FALSE(tolerance_number(0, memo).has_value());
  EXPECT_FALSE(tolerance_number(-1, memo).has_value());
}

TEST(DraftNumberText, AToleranceThatScalesAPrintedValueIsItsDigitsShifted) {
  EXPECT_EQ(decimal_scale(-10).factor, 1e-10);
  EXPECT_EQ(decimal_scale(2).factor, 100.0);
  std::mt19937_64 rng(29);
  int shifted = 0;
  for (int i = 0; i < 100000; ++i) {
    const PrintedNumber printed = random_printed_number(rng);
    double value = 0;
    bool integer_form = false;
    if (!read_number_field(printed.text, value, integer_form) || !std::isfinite(value) || value == 0) continue;
    const DecimalScale scale = decimal_scale(static_cast<int>(rng() % 41) - 20);
    const double magnitude = std::fabs(value);
    const double tolerance = scale.factor * magnitude;
    if (!std::isfinite(tolerance) || !(tolerance > 0)) continue;
    const auto from_digits = scaled_tolerance_number(tolerance, shown_decimal(printed.text), magnitude, scale);
    // Another tolerance than the product is no shifted value.
    EXPECT_FALSE(scaled_tolerance_number(std::nextafter(tolerance, 0.0), shown_decimal(printed.text), magnitude, scale).has_value());
    const bool in_range = tolerance > 1e-299 && tolerance < 1e299 && magnitude > 1e-299 && magnitude < 1e299;
    const bool long_whole = tolerance >= 1e15 && tolerance < 1e21;
    if (printed.significant <= kShownDigits && in_range && !long_whole) {
      EXPECT_TRUE(from_digits.has_value()) << printed.text << " x 1e" << scale.exponent;
    }
    if (!from_digits) continue;
    ++shifted;
    const auto written = tolerance_number(tolerance);
    ASSERT_TRUE(written.has_value()) << printed.text;
    EXPECT_EQ(from_digits->text(), written->text()) << printed.text << " x 1e" << scale.exponent;
    EXPECT_EQ(from_digits->value, written->value) << printed.text << " x 1e" << scale.exponent;
  }
  EXPECT_GT(shifted, 40000);
}

TEST(DraftFieldPlan, AResetPlanIsANewOneWhoseTextsKeepTheirRoom) {
  FieldPlan f;
  f.kind = FieldKind::kLeftOut;
  f.integer = true;
  f.tolerance = 0.25;
  f.check = ">/1234.5678901234/1.2345678901234e-7/";
  f.low = "1.5";
  f.high = "2.5";
  f.meaning = Meaning::kMeasurement;
  f.why = "named by a heading that names a measurement";
  f.verdict = f.valued = f.last_digits_only = true;
  f.relative_spread = 1e-7;
  const std::size_t room = f.check.capacity() + f.why.capacity();
  reset(f);
  EXPECT_EQ(f, FieldPlan{});
  EXPECT_EQ(f.check.capacity() + f.why.capacity(), room);
}

TEST(DraftFieldPlan, ALineTheSameInEveryReferencePlansAsItDoesAlone) {
  // Lines of many token kinds: numbers in every printed form, prefixed numbers, words, verdict
  // words, words glued to values, a tab inside a word; each field planned from the line alone
  // and from two and three references that all show it.
  std::mt19937_64 rng(31);
  static const char* const kWords[] = {"Energy", "=", "PASSED", "step", "x=", "SUCCESSFUL", "-3.60c", "a\tb", "cycles"};
  Settings model, words, rel, checked;
  words.words = true;
  rel.rel = 1e-6;
  checked.check_kinds = 1u << static_cast<unsigned>(Meaning::kMeasurement);
  const Settings* settings[] = {&model, &words, &rel, &checked};
  std::vector<LineTokens> alone(1), three(3);
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    const int tokens = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < tokens; ++k) {
      line += std::string(1 + rng() % 3, ' ');
      if (rng() % 2 == 0) {
        line += kWords[rng() % std::size(kWords)];
      } else {
        if (rng() % 5 == 0) line += "t=";
        line += random_printed_number(rng).text;
      }
    }
    tokenize(line, alone[0]);
    for (LineTokens& t : three) t = alone[0];
    const std::string_view lines[] = {line, line, line};
    const Settings& s = *settings[rng() % std::size(settings)];
    const bool verdict = rng() % 2 == 0;
    const double pooled = rng() % 3 == 0 ? 1e-9 : 0.0;
    ToleranceMemo memo;
    for (std::size_t k = 0; k < alone[0].tokens.size(); ++k) {
      const Meaning meaning = rng() % 4 == 0 ? Meaning::kMeasurement : Meaning::kPlain;
      FieldPlan one, many;
      plan_field(s, std::span(lines).first(1), alone, k, meaning, "why", verdict, pooled, memo, one);
      for (std::size_t refs = 2; refs <= 3; ++refs) {
        plan_field(s, std::span(lines).first(refs), three, k, meaning, "why", verdict, pooled, memo, many);
        EXPECT_EQ(many, one) << line << " field " << k << " of " << refs;
      }
    }
  }
}

// The longest common subsequence by dynamic programming, for comparison.
std::size_t lcs_length(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
  return t[a.size()][b.size()];
}

// Pieces of every length, from every place of a text, put one after another (growing the room
// many times over), are the text the string's own appends make; after a clear, the room holds
// the new text alone.
TEST(DraftText, PiecesOfEveryLengthAreCopiedWhole) {
  std::string source;
  for (int i = 0; i < 300; ++i) source += static_cast<char>('!' + (i * 7) % 90);
  TextBuffer buffer;
  std::string expected;
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t from = 0; from + length <= source.size(); from += 13) {
      buffer.put(std::string_view(source).substr(from, length));
      expected.append(source, from, length);
      buffer.put('|');
      expected += '|';
    }
    buffer.put_number(-static_cast<int64_t>(length) * 1000003);
    expected += std::to_string(-static_cast<int64_t>(length) * 1000003);
  }
  ASSERT_EQ(buffer.view(), expected);
  buffer.clear();
  buffer.put("tail");
  EXPECT_EQ(buffer.view(), "tail");
}

// The commands of a field go onto the draft's lines as they would one by one: a new line before
// a field that would pass the wrap column, and before any command that would make a line longer
// than the validator reads (long words checked with --words), whether the field's commands go
// in whole or not.
TEST(DraftCommands, AFieldsCommandsWrapAsEachWouldAlone) {
  std::mt19937 random(11);
  auto length = [&] {
    const std::size_t pick = random() % 20;
    return static_cast<std::size_t>(pick < 15 ? 1 + random() % 12 : pick < 19 ? 20 + random() % 80 : 900 + random() % 300);
  };
  for (int trial = 0; trial < 300; ++trial) {
    CommandLines lines;
    // One command at a time: the width and wrapping as a model.
    std::string model;
    std::size_t width = 0;
    auto add_one = [&](const std::string& c) {
      if (width > 0 && width + 1 + c.size() > kMaxInstructionLine) model += '\n', width = 0;
      if (width > 0) model += ' ', ++width;
      model += c;
      width += c.size();
    };
    const int fields = 1 + static_cast<int>(random() % 12);
    for (int f = 0; f < fields; ++f) {
      CommandGroup group;
      std::vector<std::string> commands;
      const int count = 1 + static_cast<int>(random() % 6);
      for (int c = 0; c < count; ++c) {
        commands.emplace_back(length(), static_cast<char>('a' + c));
        group.add(commands.back());
      }
      std::size_t size = 0;
      for (const std::string& c : commands) size += c.size() + 1;
      if (width > 0 && width + size > kWrapColumn) model += '\n', width = 0;
      for (const std::string& c : commands) add_one(c);
      lines.add_group(group);
    }
    ASSERT_EQ(lines.text.view(), model) << "trial " << trial;
    EXPECT_EQ(lines.width, width);
  }
}

TEST(DraftAlign, MatchesALongestCommonSubsequenceInOrder) {
  std::mt19937 rng(3);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint64_t> a(rng() % 30), b(rng() % 30);
    const uint64_t alphabet = 1 + rng() % 4;
    for (auto& x : a) x = rng() % alphabet;
    for (auto& x : b) x = rng() % alphabet;
    const Alignment al = align(a, b);
    ASSERT_FALSE(al.gave_up);
    std::size_t matched = 0;
    int64_t last = -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const int64_t j = al.match[i];
      if (j < 0) continue;
      ASSERT_GT(j, last);
      ASSERT_EQ(a[i], b[static_cast<std::size_t>(j)]);
      last = j;
      ++matched;
    }
    EXPECT_EQ(matched, lcs_length(a, b));
  }
}

TEST(DraftAlign, GivesUpOnAStretchOfTooManyDifferencesAndKeepsTheCommonEnds) {
  std::vector<uint64_t> a(10 + 3 * kMaxEdits, 1), b(10 + 3 * kMaxEdits, 1);
  for (std::size_t i = 5; i + 5 < a.size(); ++i) {
    a[i] = 2 * i;
    b[i] = 2 * i + 1;
  }
  const Alignment al = align(a, b);
  EXPECT_TRUE(al.gave_up);
  EXPECT_EQ(al.match[0], 0);
  EXPECT_EQ(al.match[a.size() - 1], static_cast<int64_t>(b.size() - 1));
  EXPECT_EQ(al.match[a.size() / 2], -1);
}

}  // namespace
}  // namespace draft

namespace draft {
namespace {

TEST(DraftReference, LinesAreWalkedAsTheValidatorReadsThem) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},        // CR LF; a last line without its line feed
      {"a\r\r\n\n", {"a\r", ""}},    // one carriage return is dropped; an empty line
      {"a\n\x1a\nb\n", {"a"}},       // a line of control-Z ends the text
      {"a\x1a\nb\n", {"a\x1a", "b"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    LineWalker walker(c.text);
    std::vector<std::string> got;
    std::string_view line;
    while (walker.next(line)) got.emplace_back(line);
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(DraftOptions, LongOptionsTheirValuesAndTheNameFromTheFile) {
  const std::vector<std::string_view> args = {"--rel=1e-3", "--abs", "0", "--words", "-o", "x.ins", "--lines",
                                              "a", "--lines=b", "--skip", "c", "--", "--odd.out", "r.out"};
  const ParsedOptions p = parse_options(args);
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.settings.rel, 1e-3);
  EXPECT_EQ(p.options.settings.abs, 0.0);
  EXPECT_TRUE(p.options.settings.words);
  EXPECT_EQ(p.options.output, "x.ins");
  EXPECT_EQ(p.options.lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.options.skip, std::vector<std::string>{"c"});
  EXPECT_EQ(p.options.references, (std::vector<std::string>{"--odd.out", "r.out"}));

  const struct {
    std::vector<std::string_view> args;
    const char* error;
  } bad[] = {
      {{"--abs=-1", "r"}, "option --abs: not a number of 0 or more: '-1'"},
      {{"--rel", "nan", "r"}, "option --rel: not a number of 0 or more: 'nan'"},
      {{"r", "--name"}, "option --name needs a value"},
      {{"--words=yes", "r"}, "option --words takes no value"},
      {{"-x", "r"}, "unknown option -x"},
  };
  for (const auto& b : bad) EXPECT_EQ(parse_options(b.args).error, b.error);

  EXPECT_EQ(name_from_path("runs/lu.S.out"), "lu.S");
  EXPECT_EQ(name_from_path(".hidden"), ".hidden");
  EXPECT_EQ(name_from_path("plain"), "plain");
}

}  // namespace
}  // namespace draft
