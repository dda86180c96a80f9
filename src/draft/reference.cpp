// Loading and checking references; reading their lines again.
#include "draft/reference.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "textio/line_rules.h"

namespace draft {
namespace {

// Control characters that text output may hold: tab, backspace, vertical tab, form feed,
// carriage return and escape (colour sequences).
bool is_allowed_control(unsigned char c) {
  return c == '\t' || c == '\b' || c == '\v' || c == '\f' || c == '\r' || c == 27;
}

std::string describe_byte(unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[c >> 4] + kHex[c & 15];
}

// One line as the validator takes it off the text (textio::line_text): `line` is without its
// line feed and the carriage return before it; false for a line that holds only byte 26, which
// ends the text.
bool take_line(std::string_view text, std::size_t length, std::string_view& line) {
  const textio::LineText held = textio::line_text(text.substr(0, length));
  line = held.text;
  return !held.ends_file;
}

// Bytes looked at together in TextScan::take: few enough that a byte counts their line feeds.
constexpr std::size_t kScanChunk = 128;

// The quick check of a whole text, block by block: whether every byte is a text byte (so no
// byte 26 either, which could end the text early), its line feeds, and where each marked line
// begins (the one after kMarkedLines line feeds more than the last).
struct TextScan {
  bool all_text = true;
  int64_t line_feeds = 0;
  std::vector<int64_t> marks{0};

  // The block of the text that begins at byte `offset`.
  void take(std::string_view block, int64_t offset) {
    uint8_t other = 0;
    for (std::size_t at = 0; at < block.size(); at += kScanChunk) {
      const std::size_t n = std::min(kScanChunk, block.size() - at);
      const auto* bytes = reinterpret_cast<const unsigned char*>(block.data() + at);
      // Byte operations alone, no branch: the compiler turns the chunk into a few wide vector steps.
      uint8_t feeds = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        // Below the blank, and neither backspace to carriage return (the line feed among them) nor escape.
        other |= static_cast<uint8_t>((b < 0x20) & (static_cast<unsigned char>(b - '\b') > '\r' - '\b') & (b != 27));
        feeds = static_cast<uint8_t>(feeds + (b == textio::kLineFeed));
      }
      const int64_t next_mark = static_cast<int64_t>(marks.size()) * kMarkedLines;
      if (line_feeds + feeds >= next_mark) mark(bytes, n, next_mark - line_feeds, offset + static_cast<int64_t>(at));
      line_feeds += feeds;
    }
    all_text = all_text && other == 0;
  }

  // Marks the line after the `nth` line feed of the chunk `bytes` (of `n`), which begins at `offset`.
  void mark(const unsigned char* bytes, std::size_t n, int64_t nth, int64_t offset) {
    for (std::size_t i = 0; i < n; ++i) {
      if (bytes[i] == textio::kLineFeed && --nth == 0) {
        marks.push_back(offset + static_cast<int64_t>(i) + 1);
        return;
      }
    }
  }
};

// Every byte a text byte, and the file read to its size: then its lines are those its line
// feeds end, and one more after the last one. False (ref untouched) when check_text must look
// line by line.
bool take_plain_text(Reference& ref) {
  if (ref.size == 0) return false;
  TextScan scan;
  char last = 0;
  if (ref.fd < 0) {
    scan.take(ref.owned, 0);
    last = ref.owned.back();
  } else {
    std::vector<char> block(static_cast<std::size_t>(std::min(ref.size, static_cast<int64_t>(kReadBlock))));
    for (int64_t at = 0; at < ref.size && scan.all_text;) {
      const auto want = static_cast<std::size_t>(std::min(ref.size - at, static_cast<int64_t>(block.size())));
      const ssize_t n = ::pread(ref.fd, block.data(), want, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      const std::string_view got(block.data(), static_cast<std::size_t>(n));
      scan.take(got, at);
      last = got.back();
      at += n;
    }
  }
  if (!scan.all_text) return false;
  // A line feed that ends the text begins no line.
  if (scan.marks.back() == ref.size) scan.marks.pop_back();
  ref.lines = scan.line_feeds + (last == textio::kLineFeed ? 0 : 1);
  ref.marks = std::move(scan.marks);
  return true;
}

// Line by line, to say where the first byte that is no text stands, or that the text ends
// before its first line; `ref.lines` and `ref.marks` are set.
std::optional<Problem> check_text(Reference& ref) {
  if (take_plain_text(ref)) return std::nullopt;
  LineReader reader(ref);
  std::string_view line;
  int64_t number = 0;
  std::vector<int64_t> marks;
  while (reader.next(line)) {
    if (number % kMarkedLines == 0) marks.push_back(reader.offset());
    ++number;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c >= 0x20 || is_allowed_control(c)) continue;
      const auto column = static_cast<int64_t>(i) + 1;
      if (c == 0) return Problem{ref.name, number, column, "NUL byte: a binary file, not text output"};
      return Problem{ref.name, number, column, "control character " + describe_byte(c) + ": not a line of text"};
    }
  }
  if (ref.changed) return Problem{ref.name, 0, 0, "changed while it was read"};
  if (number == 0) return Problem{ref.name, 0, 0, "empty reference: no line to draft from"};
  ref.lines = number;
  ref.marks = std::move(marks);
  return std::nullopt;
}

// A stream, read whole up to its first NUL byte: text output holds none, and a binary stream
// (or /dev/zero) must not be held without end. The NUL is kept for check_text to report.
std::optional<Problem> read_stream(int fd, Reference& ref) {
  std::vector<char> block(kReadBlock);
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n == 0) return std::nullopt;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Problem{ref.name, 0, 0, std::string("cannot read: ") + std::strerror(errno)};
    }
    const auto got = static_cast<std::size_t>(n);
    const void* nul = std::memchr(block.data(), 0, got);
    const std::size_t keep = nul == nullptr ? got : static_cast<std::size_t>(static_cast<const char*>(nul) - block.data()) + 1;
    ref.owned.append(block.data(), keep);
    if (nul != nullptr) return std::nullopt;
  }
}

}  // namespace

Reference::Reference(Reference&& other) noexcept
    : name(std::move(other.name)),
      fd(other.fd),
      size(other.size),
      owned(std::move(other.owned)),
      lines(other.lines),
      marks(std::move(other.marks)),
      changed(other.changed.load()) {
  other.fd = -1;
}

Reference::~Reference() {
  if (fd >= 0) ::close(fd);
}

std::optional<Problem> load_reference(const std::string& path, Reference& ref) {
  ref.name = path;
  const bool standard_input = path == "-";
  const int fd = standard_input ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Problem{path, 0, 0, std::string("cannot open: ") + std::strerror(errno)};
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  std::optional<Problem> problem;
  if (known && S_ISDIR(st.st_mode)) {
    problem = Problem{path, 0, 0, "cannot read: Is a directory"};
  } else if (known && S_ISREG(st.st_mode) && !standard_input) {
    ref.fd = fd;
    ref.size = static_cast<int64_t>(st.st_size);
    return check_text(ref);
  } else {
    problem = read_stream(fd, ref);
    ref.size = static_cast<int64_t>(ref.owned.size());
  }
  if (!standard_input) ::close(fd);
  if (problem) return problem;
  return check_text(ref);
}

bool LineWalker::next(std::string_view& line) {
  const textio::LineCut cut = textio::cut_line(rest, true);
  if (cut.kind != textio::LineCutKind::kLine) {
    rest = {};
    return false;
  }
  line = cut.text;
  rest.remove_prefix(cut.next);
  return true;
}

LineReader::LineReader(const Reference& ref, int64_t from, int64_t to)
    : ref_(&ref), to_(to < 0 ? ref.size : std::min(to, ref.size)), buffer_offset_(from) {}

bool LineReader::fill() {
  // Keep the unread bytes, at the front of the buffer.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    buffer_offset_ += static_cast<int64_t>(begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const int64_t at = buffer_offset_ + static_cast<int64_t>(end_);
  if (at >= to_) return false;
  // A short range (the lines passed between two checks) needs no more than its length.
  if (buffer_.empty()) buffer_.resize(static_cast<std::size_t>(std::min(to_ - at, static_cast<int64_t>(kReadBlock))));
  if (end_ == buffer_.size()) buffer_.resize(std::min(buffer_.size() * 2, kMaxHeldLine + kReadBlock));
  const auto want = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(buffer_.size() - end_), to_ - at));
  if (ref_->fd < 0) {
    std::memcpy(buffer_.data() + end_, ref_->owned.data() + at, want);
    end_ += want;
    return true;
  }
  for (;;) {
    const ssize_t n = ::pread(ref_->fd, buffer_.data() + end_, want, at);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    ref_->changed = true;  // shorter than it was, or unreadable now
    return false;
  }
}

bool LineReader::next(std::string_view& line) {
  if (done_) return false;
  for (;;) {
    const std::string_view unread(buffer_.data() + begin_, end_ - begin_);
    // An empty buffer may have no storage at all, and memchr must not be given a null pointer.
    const void* lf = unread.empty() ? nullptr : std::memchr(unread.data(), textio::kLineFeed, unread.size());
    if (skip_rest_) {
      // The rest of a line longer than kMaxHeldLine.
      if (lf == nullptr) {
        begin_ = end_;
        if (!fill()) return done_ = true, false;
        continue;
      }
      begin_ += static_cast<std::size_t>(static_cast<const char*>(lf) - unread.data()) + 1;
      skip_rest_ = false;
      continue;
    }
    std::size_t length = 0;
    bool whole = true;
    if (lf != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(lf) - unread.data());
    } else if (unread.size() < kMaxHeldLine && fill()) {
      continue;  // more of this line
    } else {
      const std::string_view held(buffer_.data() + begin_, end_ - begin_);
      if (held.empty()) return done_ = true, false;
      length = std::min(held.size(), kMaxHeldLine);
      whole = held.size() < kMaxHeldLine && buffer_offset_ + static_cast<int64_t>(end_) >= to_;
    }
    const std::string_view text(buffer_.data() + begin_, end_ - begin_);
    line_offset_ = buffer_offset_ + static_cast<int64_t>(begin_);
    if (!take_line(text, length, line)) return done_ = true, false;
    if (lf != nullptr) {
      begin_ += length + 1;
    } else if (whole) {
      begin_ = end_;
    } else {
      begin_ += length;
      skip_rest_ = true;
    }
    return true;
  }
}

}  // namespace draft
