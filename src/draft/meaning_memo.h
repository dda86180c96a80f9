// The meanings of a line, read once per kind of line: a benchmark's log prints the same lines
// (steps, iterations, rows of a table) thousands of times with other numbers, and their tokens
// mean the same every time. The memo keeps the meanings and the facts (LineFacts) of recent
// lines by their key (meaning_key), which holds everything reading them depends on. A hit
// compares the stored key whole, so another line never lends its meanings, however keys hash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draft/meaning.h"
#include "draft/tokens.h"

namespace draft {

struct MeaningMemo {
  // A line of more tokens, or of a longer key or reasons, is read each time: that bounds the
  // memory of an entry, and such lines seldom repeat.
  static constexpr std::size_t kEntries = 256;  // a power of two
  static constexpr std::size_t kWays = 2;       // entries a key may take: two kinds that hash alike both stay
  static constexpr std::size_t kMostTokens = 64;
  static constexpr std::size_t kLongestKey = 512;
  static constexpr std::size_t kLongestReasons = 1024;

  struct Entry {
    std::string key;               // empty: no line yet
    uint64_t heading = 0;          // the heading's identity (see heading_id), 0 without one
    std::vector<Meaning> meanings;
    std::string reasons;           // the reasons, one after another
    std::vector<uint16_t> reason_ends;
    LineFacts facts;
  };
  std::vector<Entry> entries;      // made by the first line; the kWays of a set side by side
  std::vector<uint8_t> last_used;  // of each set, the way found or stored last

  // The last active heading seen, and its identity: a heading that differs from it gets a new one.
  std::string heading_line;
  std::vector<Token> heading_tokens;
  uint64_t heading_id = 0;

  std::string key;                 // of the line being read
  uint64_t hits = 0, misses = 0;   // lines found, and lines read (stored or too large)
};

// read_meanings and line_facts through the memo: the same meanings, reasons and facts, read
// once for each kind of line.
void read_meanings_memoised(MeaningMemo& memo, std::string_view line, const LineTokens& tokens, const Heading& heading,
                            std::vector<Meaning>& meanings, std::vector<std::string>& why, LineFacts& facts,
                            MeaningScratch& scratch);

}  // namespace draft
