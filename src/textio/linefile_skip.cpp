// Line files: passing many lines at once. Whole lines that need no look of their own are
// passed straight in the read buffer by counting their line feeds; every other line (one that may
// hold the text searched for, holds a byte 26, or is not yet whole in the buffer) is read by
// read_line, so that every rule of a line and every status stay those of reading line by line.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "textio/bytesearch.h"
#include "textio/linefile.h"

namespace textio {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kControlZ = '\x1a';
// Passing lines counts them in a stretch of the read buffer that starts this long and doubles
// each round, so that passing a few lines looks at about their bytes, not at the whole buffer
// after them (N2 on every line of a large file once looked at up to all of it each time).
constexpr std::size_t kFirstPassStretch = 512;

// The whole lines at the read position that end before `limit` and hold no byte 26: where the
// last of them ends (the read position itself when there is none) and how many they are, and
// where the count stopped (`limit`, or the first byte 26). One pass counts the line feeds and
// looks for byte 26 at once.
struct WholeLines {
  const char* end;
  int64_t count;
  const char* counted_to;
};
WholeLines whole_plain_lines(const LineFile& f, const char* limit) {
  const char* from = f.buffer.get() + f.begin;
  if (limit == from) return {from, 0, from};
  const CountedSpan span = count_bytes_before(from, limit, kLineFeed, kControlZ);
  const void* lf = ::memrchr(from, kLineFeed, static_cast<std::size_t>(span.end - from));
  return {lf == nullptr ? from : static_cast<const char*>(lf) + 1, span.count, span.end};
}

// Consumes the `lines` whole lines from the read position to `to`.
void pass_lines(LineFile& f, const char* to, int64_t lines) {
  f.begin = static_cast<std::size_t>(to - f.buffer.get());
  f.next_line += lines;
}

}  // namespace

LineStatus skip_lines(LineFile& f, int64_t count, int64_t& passed) {
  passed = 0;
  LineField scratch;
  std::size_t stretch = kFirstPassStretch;
  while (passed < count) {
    const char* from = f.buffer.get() + f.begin;
    const char* const limit = from + std::min(stretch, f.end - f.begin);
    stretch = std::min(2 * stretch, kReadBufferSize);
    const auto [to_end, whole, counted_to] = whole_plain_lines(f, limit);
    f.counted_bytes += static_cast<std::size_t>(counted_to - from);
    const char* to = to_end;
    if (whole > 0) {
      int64_t lines = whole;
      const int64_t want = count - passed;
      if (lines > want) {  // stop after the line feed of the last line wanted
        to = from;
        for (lines = 0; lines < want; ++lines) {
          to = static_cast<const char*>(std::memchr(to, kLineFeed, static_cast<std::size_t>(to_end - to))) + 1;
        }
      }
      pass_lines(f, to, lines);
      passed += lines;
      continue;
    }
    // No whole plain line in the stretch (one longer than it, one that holds byte 26, or one the
    // buffer does not hold whole yet): the line is read as read_line reads it.
    const LineStatus status = read_line(f, scratch, kReadBufferSize);
    if (status != LineStatus::kOk) return status;
    ++passed;
  }
  return LineStatus::kOk;
}

LineStatus read_until_found(LineFile& f, TextView text, LineField& into, int64_t& passed) {
  passed = 0;
  // A line can hold the text only where it holds the text's bytes up to its last non-blank one:
  // the padding is all blanks. An all-blank text can match the padding of any line.
  const std::string_view head = trim(text);
  // What earlier rounds found, as file offsets (true across refills): an occurrence of `head`
  // not passed yet (-1 when none is known), and where one may start at the earliest otherwise.
  // Bytes searched once are not searched again when lines are read one at a time (one that holds
  // byte 26, or one that holds `head` beyond its field), so the search stays linear in the file.
  int64_t known_hit = -1;
  int64_t unsearched = 0;
  for (;;) {
    if (!head.empty()) {
      const char* const base = f.buffer.get();
      const char* const to_end = base + f.end;
      const int64_t position = f.file_offset + static_cast<int64_t>(f.begin);
      if (known_hit < position) {
        const std::size_t start = std::max(f.begin, static_cast<std::size_t>(std::max<int64_t>(unsearched - f.file_offset, 0)));
        const char* const found = start < f.end ? find_bytes(base + start, to_end, head) : nullptr;
        f.searched_bytes += found != nullptr ? static_cast<std::size_t>(found - base) - start + head.size() : f.end - start;
        // Without a hit, an occurrence may still start in the last bytes, ending beyond them.
        known_hit = found != nullptr ? f.file_offset + (found - base) : -1;
        unsearched = found != nullptr ? known_hit + 1
                                      : f.file_offset + static_cast<int64_t>(f.end - std::min(head.size() - 1, f.end - start));
      }
      const char* const hit = known_hit >= position ? base + (known_hit - f.file_offset) : nullptr;
      const auto [to, lines, counted_to] = whole_plain_lines(f, hit != nullptr ? hit : to_end);
      if (lines > 0) {
        pass_lines(f, to, lines);
        passed += lines;
        continue;
      }
    }
    const LineStatus status = read_line(f, into, kReadBufferSize);
    if (status != LineStatus::kOk) return status;
    ++passed;
    if (search(into.view(), text) > 0) return LineStatus::kOk;
  }
}

}  // namespace textio
