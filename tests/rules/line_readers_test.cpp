// Every reader of a test file's lines must see the lines the validator sees: the validator's
// line file (at buffer sizes that split lines across refills and leave lines longer than the
// buffer), the rules applied to the bytes in memory (cut_line, for readers that hold a file
// whole), the explainer's second look at a file, and the drafter's walk over a reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft/reference.h"
#include "explain/line_reader.h"
#include "support/temp_dir.h"
#include "textio/line_rules.h"
#include "textio/linefile.h"

namespace {

using testsupport::TempDir;
using testsupport::write_file;

// The tricky inputs: line ends, byte 26 alone and inside a line, NUL, long lines, no final
// line feed.
const std::vector<std::string> kInputs = {
    "",
    "\n",
    "a\nb\n",
    "a\nb",
    "a\r\nb\r\n",
    "a\rb\r\r\n\r",
    "\r",
    "\r\n\r\n",
    "a\n\x1a\nTime = 5 s\n",
    "\x1a\nafter\n",
    "\x1a",
    "\x1a\r\n",
    "\x1a\r",
    "x\x1a\n\x1ay\n\x1a\x1a\n ok\n",
    "before\n\x1a \nafter\n",
    std::string("nul\0inside\n\0\n", 13),
    std::string(1023, 'a') + "\r\n" + std::string(1024, 'b') + "\r\n" + std::string(1025, 'c') + "\r\nend",
    std::string(3000, 'l') + "\n" + std::string(2000, 'm') + "\r" + "\n\x1a\n",
    std::string(1024, 'd') + "\r",
    std::string(5000, 'e'),
};

// The lines by the rules alone, cut to the columns a field keeps.
std::vector<std::string> by_rules(std::string_view data) {
  std::vector<std::string> lines;
  for (;;) {
    const textio::LineCut cut = textio::cut_line(data, true);
    if (cut.kind != textio::LineCutKind::kLine) return lines;
    lines.emplace_back(textio::held_columns(cut.text));
    data.remove_prefix(cut.next);
  }
}

std::vector<std::string> by_line_file(const std::string& path, std::size_t buffer_size) {
  textio::LineFile file;
  file.buffer_size = buffer_size;
  EXPECT_FALSE(textio::open_line_file(file, textio::kUnitTestFile, textio::TextView(path), true));
  std::vector<std::string> lines;
  textio::LineField field;
  while (textio::read_line(file, field) == textio::LineStatus::kOk) lines.push_back(field.bytes);
  return lines;
}

std::vector<std::string> by_explainer(const std::string& path) {
  explain::LineReader reader;
  EXPECT_TRUE(explain::open_reader(reader, path));
  std::vector<std::string> lines;
  while (explain::next_line(reader)) lines.push_back(reader.line);
  return lines;
}

std::vector<std::string> by_drafter(const std::string& data) {
  draft::LineWalker walker(data);
  std::vector<std::string> lines;
  std::string_view line;
  while (walker.next(line)) lines.emplace_back(textio::held_columns(line));
  return lines;
}

TEST(LineReaders, AllAgreeOnTrickyInputs) {
  TempDir dir;
  const std::string path = dir / "t";
  for (std::size_t i = 0; i < kInputs.size(); ++i) {
    SCOPED_TRACE("input " + std::to_string(i));
    write_file(path, kInputs[i]);
    const std::vector<std::string> expected = by_line_file(path, textio::kReadBufferSize);
    EXPECT_EQ(by_rules(kInputs[i]), expected);
    for (const std::size_t size : {textio::kMinReadBufferSize, std::size_t{7}, std::size_t{1030}}) {
      EXPECT_EQ(by_line_file(path, size), expected) << "buffer of " << size;
    }
    EXPECT_EQ(by_explainer(path), expected);
    EXPECT_EQ(by_drafter(kInputs[i]), expected);
  }
}

// The rules themselves on the cases that decide them.
TEST(LineRules, WhereALineEndsAndWhatItHolds) {
  struct Case {
    std::string data;
    bool data_ended;
    textio::LineCutKind kind;
    std::string text;
    std::size_t next;
  };
  using K = textio::LineCutKind;
  const std::vector<Case> cases = {
      {"ab\ncd", false, K::kLine, "ab", 3},
      {"ab\r\ncd", false, K::kLine, "ab", 4},
      {"ab\r\r\n", false, K::kLine, "ab\r", 5},
      {"ab", false, K::kNeedMore, "", 0},
      {"ab\r", true, K::kLine, "ab", 3},
      {"", true, K::kEndOfFile, "", 0},
      {"", false, K::kNeedMore, "", 0},
      {"\x1a\nx\n", false, K::kEndOfFile, "", 0},
      {"\x1a\r\n", false, K::kEndOfFile, "", 0},
      {"\x1a", true, K::kEndOfFile, "", 0},
      {"\x1a\x1a\n", false, K::kLine, "\x1a\x1a", 3},
      {"\r\n", false, K::kLine, "", 2},
  };
  for (const Case& c : cases) {
    const textio::LineCut cut = textio::cut_line(c.data, c.data_ended);
    EXPECT_EQ(cut.kind, c.kind) << c.data;
    EXPECT_EQ(cut.text, c.text) << c.data;
    EXPECT_EQ(cut.next, c.next) << c.data;
  }
}

}  // namespace
