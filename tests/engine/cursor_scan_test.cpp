// W, B and #: wherever the cursor starts, on any line, they land where a walk column by column
// lands (the walk below is the definition: the columns after the stored bytes are blanks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace engine {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\b'; }
bool starts_number(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The column where a scan from `column` over `line` stops: the first of columns 1 to 1024 from
// the cursor (from column 1 before the first line) where `ends` holds, else 1025. A cursor past
// column 1024 stays.
int32_t walk(const std::string& line, int32_t column, bool (*ends)(char)) {
  if (column > kLastColumn) return column;
  for (int32_t c = std::max(column, 1); c <= kLastColumn; ++c) {
    const char at = c <= static_cast<int32_t>(line.size()) ? line[static_cast<std::size_t>(c - 1)] : ' ';
    if (ends(at)) return c;
  }
  return kPastEnd;
}

// Lines of every byte value, with what the scans look for dense in some and rare in others, and
// the bytes that differ from them by one bit or one step in between.
class LineMaker {
 public:
  std::string make() {
    static constexpr std::string_view kSought = " \b0123456789+-.";
    static constexpr std::string_view kNearMisses = ",/*:!\t\x1f\x7f\xa0\x88\xab\xad\xae\xb0\xb9";
    const auto length = std::uniform_int_distribution<std::size_t>(0, 1100)(random_);
    const int mode = std::uniform_int_distribution<int>(0, 4)(random_);
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line.push_back(pick(mode, kSought, kNearMisses));
    return line;
  }
  int32_t column() { return std::uniform_int_distribution<int32_t>(0, kPastEnd + 1)(random_); }
  std::mt19937_64& random() { return random_; }

 private:
  char pick(int mode, std::string_view sought, std::string_view near) {
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    const auto from = [this](std::string_view set) {
      return set[std::uniform_int_distribution<std::size_t>(0, set.size() - 1)(random_)];
    };
    switch (mode) {
      case 0: return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random_));
      case 1: return roll < 99 ? from(" \b") : from(near);               // long runs of blanks
      case 2: return roll < 95 ? from(sought.substr(2)) : from(sought);  // long numbers
      case 3: return roll < 2 ? from(sought) : from(near);               // what is sought is rare
      default: return roll < 50 ? from(sought) : from(near);
    }
  }
  std::mt19937_64 random_{20261215};
};

// W, B and # from `column` on `line` (already in the cursor) against the walk.
void expect_scans_from(Cursor& cursor, const std::string& line, int32_t column) {
  struct Scan {
    const char* name;
    void (*move)(Cursor&);
    bool (*ends)(char);
  };
  const Scan scans[] = {{"W", to_blank, is_blank},
                        {"B", past_blanks, [](char c) { return !is_blank(c); }},
                        {"#", to_number, starts_number}};
  for (const Scan& scan : scans) {
    cursor.column = column;
    scan.move(cursor);
    ASSERT_EQ(cursor.column, walk(line, column, scan.ends)) << scan.name << " from " << column << " on " << line.size()
                                                            << " bytes";
  }
}

TEST(CursorScan, LandsWhereTheWalkLands) {
  LineMaker maker;
  Cursor cursor;
  for (int trial = 0; trial < 20000; ++trial) {
    const std::string line = maker.make();
    textio::assign(cursor.line, line);  // keeps the first 1024 bytes
    // From the last stored byte, and from anywhere.
    const auto last = static_cast<int32_t>(std::min<std::size_t>(line.size(), kLastColumn));
    for (const int32_t column : {last, maker.column(), maker.column(), maker.column()}) {
      expect_scans_from(cursor, line, column);
      if (HasFatalFailure()) return;
    }
  }
}

// Every column of short lines, each of its bytes any of the interesting ones: the word at the
// end of the line and the lines shorter than a word.
TEST(CursorScan, EveryColumnOfShortLines) {
  LineMaker maker;
  Cursor cursor;
  for (int trial = 0; trial < 5000; ++trial) {
    std::string line = maker.make();
    line.resize(std::uniform_int_distribution<std::size_t>(0, 20)(maker.random()));
    textio::assign(cursor.line, line);
    for (int32_t column = 0; column <= static_cast<int32_t>(line.size()) + 2; ++column) {
      expect_scans_from(cursor, line, column);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace engine
