/*
 * Checks text fields of fixed length, in which the blanks that fill up the field are counted in
 * the length but not stored. A TextView built with a number after the text has that many blanks of
 * padding, so the cases can tell stored blanks from padding. Where the difference matters,
 * padded() writes the padding out, both for comparing and for readable failure messages.
 */
#include "textio/field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textio {
namespace {

// The text with its padding written out.
std::string padded(TextView t) {
  std::string s;
  append_padded(s, t);
  return s;
}

TEST(Field, AssignPadsAndCuts) {
  Field<32> name;
  assign(name, "abc");
  EXPECT_EQ(name.bytes, "abc");
  // Three bytes are stored, and the other 29 columns exist in the length alone.
  EXPECT_EQ(name.view().length(), 32);
  EXPECT_EQ(name.at(4), ' ');
  EXPECT_EQ(name.at(32), ' ');
  assign(name, std::string(40, 'x'));
  EXPECT_EQ(name.bytes, std::string(32, 'x'));
  // The empty text and a single blank both blank the whole field.
  assign(name, TextView());
  EXPECT_TRUE(is_blank(name.view()));
  assign(name, "q");
  assign(name, " ");
  EXPECT_TRUE(is_blank(name.view()));
}

TEST(Field, AssignFromAPartOfItself) {
  Field<1024> line;
  assign(line, "  N3 +12");
  // Columns count from 1, so column 6 is the plus sign. The source lies in the field being
  // overwritten, so assign has to cope with overlapping bytes.
  assign(line, part(line.view(), 6, 1024));
  EXPECT_EQ(trim(line.view()), "+12");
  assign(line, part(line.view(), 5, 4));  // the empty part blanks the field
  EXPECT_TRUE(is_blank(line.view()));
}

TEST(Field, PartsSeeThePadding) {
  Field<10> f;
  assign(f, "abc");
  // Columns 2 to 6 take two stored letters and three blanks of padding.
  const TextView p = part(f.view(), 2, 6);
  EXPECT_EQ(p.length(), 5);
  EXPECT_EQ(padded(p), "bc   ");
  EXPECT_EQ(part(f.view(), 5, 4).length(), 0);
  EXPECT_EQ(padded(part(f.view(), 8, 10)), "   ");
}

TEST(Field, EqualityCountsLeadingBlanksNotTrailingOnes) {
  struct Row {
    TextView a, b;
    bool equal;
  };
  const std::string blanks(1024, ' ');
  const std::vector<Row> rows = {
      {"abc  ", "abc", true},
      {" abc", "abc", false},
      {TextView(), TextView(blanks), true},
      {TextView(), TextView("", 7), true},
      {"OK", TextView("OK", 2), true},
      {"ok", "OK", false},
      {"a\tb", "a b", false},
      {"abc\t", "abc", false},
      {"abc", TextView("ab", 1), false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(equal(r.a, r.b), r.equal) << '\'' << padded(r.a) << "' vs '" << padded(r.b) << '\'';
    // The answer must not depend on which side is the shorter one.
    EXPECT_EQ(equal(r.b, r.a), r.equal);
  }
}

TEST(Field, OnlyTheBlankIsBlank) {
  Field<1024> f;
  EXPECT_TRUE(is_blank(f.view()));
  for (const char c : {'\t', '\0', '\r', '\b', '\x1a'}) {
    // The string is built with a length of one, so the NUL counts as a character and not as an end
    // of text.
    assign(f, std::string(1, c));
    EXPECT_FALSE(is_blank(f.view())) << int(c);
  }
}

TEST(Field, Search) {
  struct Row {
    TextView s, p;
    int32_t column;
  };
  // In "wordy word" with 2 blanks of padding, the first "word" is followed by y, so the match is
  // at column 7 and uses up both blanks. With padding one blank too short the result is 0.
  const std::vector<Row> rows = {
      {"hello", TextView(), 1},
      {TextView(), TextView(), 1},
      {TextView(), "a", 0},
      {"ab", "abc", 0},
      {"abcabc", "ca", 3},
      {"abc", "B", 0},
      {"abcabc", "abc", 1},
      {"a  b", "  ", 2},
      // Trailing blanks of the pattern match the padding, but never past the end of the text.
      {TextView("word", 2), "word  ", 1},
      {TextView("word", 1), "word  ", 0},
      {TextView("word x", 4), "x   ", 6},
      {TextView("", 5), "   ", 1},
      {TextView("ab", 1), "   ", 0},
      {TextView("wordy word", 2), "word  ", 7},
      {"a\tb", " ", 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(search(r.s, r.p), r.column) << '\'' << padded(r.s) << "' for '" << padded(r.p) << '\'';
  }
}

TEST(Field, SetMembership) {
  EXPECT_TRUE(member('N', "+-NP"));
  EXPECT_FALSE(member('n', "+-NP"));
  EXPECT_FALSE(member('\0', "+-NP"));
  EXPECT_TRUE(member('7', "0123456789"));
}

TEST(Field, TrimCutsTrailingBlanksOnly) {
  EXPECT_EQ(trim(TextView(std::string(30, ' '))).size(), 0u);
  EXPECT_EQ(trim(TextView("a b  ", 3)), "a b");
  EXPECT_EQ(trim(TextView("  a")), "  a");
  EXPECT_EQ(trim(TextView("a\t")), "a\t");
}

TEST(Field, PaddingIsWrittenOutWhenAppended) {
  std::string line = ">";
  append_padded(line, TextView("c", 2));
  // A view with neither text nor padding adds nothing, so the two blanks before d come from the
  // padding of c.
  append_padded(line, TextView());
  append_padded(line, "d");
  EXPECT_EQ(line, ">c  d");
}

}  // namespace
}  // namespace textio
