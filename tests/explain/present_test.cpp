// The diagnostic format read by editors and CI annotators, and the marker line under a shown line.
#include <gtest/gtest.h>

#include "explain/present.h"

namespace explain {
namespace {

TEST(ExplainPresent, DiagnosticShownLineMarkerAndNotes) {
  Finding f;
  f.place = {3, 18};
  f.message = "check failed";
  ShownLine shown;
  shown.number = 28;
  shown.text = " Zeta is  8.59   ";
  shown.field_first = 11;
  shown.field_last = 14;
  shown.caret = 15;
  f.shown.push_back(shown);
  f.notes.push_back("the field is '8.59'");
  EXPECT_EQ(present(Style{}, Files{"cg.out", "cg.ins"}, f),
            "cg.ins:3:18: error: check failed\n"
            "cg.out:28:  Zeta is  8.59\n"
            "                     ~~~~^\n"
            "cg.ins:3:18: note: the field is '8.59'\n");
}

TEST(ExplainPresent, PlacesWithoutColumnOrLine) {
  Finding f;
  f.severity = Severity::kWarning;
  f.place = {7, 0};
  f.message = "m";
  EXPECT_EQ(present(Style{}, Files{"t", "i"}, f), "i:7: warning: m\n");
  f.place = {};
  f.severity = Severity::kNote;
  EXPECT_EQ(present(Style{}, Files{"t", "i"}, f), "i: note: m\n");
}

TEST(ExplainPresent, MarkerLine) {
  const struct {
    std::string text;
    int32_t first, last, caret;
    std::string marks;
  } cases[] = {
      {"abc def", 5, 7, 8, "    ~~~^"},
      {"abc def", 1, 0, 4, "   ^"},            // empty field: the caret alone
      {"a\tb c", 3, 5, 6, " \t~~~^"},         // a tab stays a tab, so the columns line up
      {"abc", 1, 3, 2, "~^~"},                // the caret wins over the underline
      {"abc", 1, 0, 0, ""},                   // nothing to mark
      {"ab", 1, 2, 5, "~~  ^"},               // past the stored bytes: blanks of the line
      // Far past the text the caret stands just after it and tells its column.
      {"ab", 1, 0, 1022, "  ^ (cursor at column 1022, past the text)"},
      {"", 1, 0, 1025, "^ (cursor at column 1025, past the text)"},
      {"ab", 1, 900, 1024, "~~^~~~~~~~~~~~~~~~~ (cursor at column 1024, past the text)"},
  };
  for (const auto& c : cases) {
    ShownLine s;
    s.number = 1;
    s.text = c.text;
    s.field_first = c.first;
    s.field_last = c.last;
    s.caret = c.caret;
    EXPECT_EQ(marker_line(s), c.marks) << c.text;
  }
}

TEST(ExplainPresent, ControlBytesShowAsQuestionMarksColumnForColumn) {
  const char text[] = "a\x1b[2Jb\tc\x7f";
  EXPECT_EQ(printable(std::string(text, sizeof text - 1)), "a?[2Jb\tc?");
  EXPECT_EQ(printable(std::string("x\0y", 3)), "x?y");
}

TEST(ExplainPresent, ColourDoesNotChangeTheText) {
  Finding f;
  f.place = {1, 2};
  f.message = "m";
  ShownLine s;
  s.number = 1;
  s.text = "abc";
  s.caret = 2;
  f.shown.push_back(s);
  std::string coloured = present(Style{true}, Files{"t", "i"}, f);
  // Without its escape sequences the coloured text is the plain one.
  std::string stripped;
  for (std::size_t i = 0; i < coloured.size(); ++i) {
    if (coloured[i] == '\x1b') {
      i = coloured.find('m', i);
      continue;
    }
    stripped += coloured[i];
  }
  EXPECT_NE(coloured, stripped);
  EXPECT_EQ(stripped, present(Style{false}, Files{"t", "i"}, f));
}

}  // namespace
}  // namespace explain
