// The memo of meanings: a table of recent kinds of lines, in sets of kWays entries.
#include "draft/meaning_memo.h"

#include <algorithm>
#include <functional>

namespace draft {
namespace {

// Whether two tokens of a heading name the same columns with the same text: all that reading
// meanings takes of a heading's token.
bool same_columns(const Token& a, const Token& b) {
  return a.start == b.start && a.end == b.end && a.number_start == b.number_start &&
         a.core_start == b.core_start && a.core_end == b.core_end;
}

// The identity of the active heading (0 for none), a new one whenever the heading changes.
uint64_t heading_id(MeaningMemo& memo, const Heading& heading) {
  if (!heading.active) return 0;
  const std::vector<Token>& tokens = heading.tokens.tokens;
  if (memo.heading_id == 0 || heading.line != memo.heading_line ||
      !std::equal(tokens.begin(), tokens.end(), memo.heading_tokens.begin(), memo.heading_tokens.end(),
                  same_columns)) {
    memo.heading_line = heading.line;
    memo.heading_tokens = tokens;
    ++memo.heading_id;
  }
  return memo.heading_id;
}

void store(MeaningMemo::Entry& entry, const std::string& key, uint64_t heading, const std::vector<Meaning>& meanings,
           const std::vector<std::string>& why, LineFacts facts) {
  entry.key = key;
  entry.facts = facts;
  entry.heading = heading;
  entry.meanings = meanings;
  entry.reasons.clear();
  entry.reason_ends.clear();
  for (const std::string& w : why) {
    entry.reasons += w;
    entry.reason_ends.push_back(static_cast<uint16_t>(entry.reasons.size()));
  }
}

void recall(const MeaningMemo::Entry& entry, std::vector<Meaning>& meanings, std::vector<std::string>& why) {
  meanings = entry.meanings;
  why.resize(entry.reason_ends.size());
  std::size_t from = 0;
  for (std::size_t k = 0; k < why.size(); ++k) {
    // Most numbers have no reason: clearing is cheaper than assigning nothing.
    if (entry.reason_ends[k] == from) {
      why[k].clear();
    } else {
      why[k].assign(entry.reasons, from, entry.reason_ends[k] - from);
    }
    from = entry.reason_ends[k];
  }
}

std::size_t reasons_size(const std::vector<std::string>& why) {
  std::size_t size = 0;
  for (const std::string& w : why) size += w.size();
  return size;
}

}  // namespace

void read_meanings_memoised(MeaningMemo& memo, std::string_view line, const LineTokens& tokens, const Heading& heading,
                            std::vector<Meaning>& meanings, std::vector<std::string>& why, LineFacts& facts,
                            MeaningScratch& scratch) {
  if (tokens.tokens.size() > MeaningMemo::kMostTokens) {
    ++memo.misses;
    read_meanings(line, tokens, heading, meanings, why, scratch);
    facts = line_facts(line, tokens);
    return;
  }
  meaning_key(line, tokens, heading, memo.key);
  const uint64_t id = heading_id(memo, heading);
  if (memo.entries.empty()) {
    memo.entries.resize(MeaningMemo::kEntries);
    memo.last_used.resize(MeaningMemo::kEntries / MeaningMemo::kWays);
  }
  // The heading's identity is compared, not hashed: a kind of row read under two headings
  // takes the two ways of one set.
  const std::size_t set = std::hash<std::string_view>{}(memo.key) & (MeaningMemo::kEntries / MeaningMemo::kWays - 1);
  MeaningMemo::Entry* const ways = &memo.entries[set * MeaningMemo::kWays];
  for (std::size_t way = 0; way < MeaningMemo::kWays; ++way) {
    if (ways[way].heading == id && ways[way].key == memo.key) {
      ++memo.hits;
      memo.last_used[set] = static_cast<uint8_t>(way);
      recall(ways[way], meanings, why);
      facts = ways[way].facts;
      return;
    }
  }
  ++memo.misses;
  read_meanings(line, tokens, heading, meanings, why, scratch);
  facts = line_facts(line, tokens);
  if (memo.key.size() <= MeaningMemo::kLongestKey && reasons_size(why) <= MeaningMemo::kLongestReasons) {
    // The way not used last: of two kinds that alternate, both stay.
    const std::size_t way = (memo.last_used[set] + 1u) % MeaningMemo::kWays;
    memo.last_used[set] = static_cast<uint8_t>(way);
    MeaningMemo::Entry& entry = ways[way];
    store(entry, memo.key, id, meanings, why, facts);
  }
}

}  // namespace draft
