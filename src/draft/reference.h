// A reference: the known-good output of a benchmark, checked to be text and read line by line
// as the validator reads it. A regular file is read again with plain reads into bounded
// buffers whenever its lines are needed (never mapped: a file cut short meanwhile is noticed,
// not a signal); a stream is held in memory up to its first NUL byte.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace draft {

// Bytes asked for by one read.
inline constexpr std::size_t kReadBlock = std::size_t{1} << 18;
// A line longer than this is held up to this many bytes; the rest of it, far beyond the
// columns the validator sees, is read and dropped.
inline constexpr std::size_t kMaxHeldLine = std::size_t{1} << 20;

// Every this many lines a reference marks where the next line begins (Reference::marks).
inline constexpr int64_t kMarkedLines = int64_t{1} << 13;

// Where a reference cannot be used, and why: `line` and `column` are 0 when no place applies.
struct Problem {
  std::string file;
  int64_t line = 0;
  int64_t column = 0;
  std::string message;
};

struct Reference {
  std::string name;              // as given on the command line
  int fd = -1;                   // a regular file, read again when its lines are needed
  int64_t size = 0;              // the length of its text when it was checked
  std::string owned;             // the text of a stream (fd is -1)
  int64_t lines = 0;             // how many lines it held when it was checked
  // Where lines 0, kMarkedLines, 2 kMarkedLines... begin, when it was checked: its stretches of
  // lines can be read apart.
  std::vector<int64_t> marks;
  // A later read found the file shorter: the draft is void. Set by any reader of the reference,
  // which may be on another thread than this one's.
  mutable std::atomic<bool> changed{false};

  Reference() = default;
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  Reference(Reference&& other) noexcept;
  Reference& operator=(Reference&&) = delete;
  ~Reference();
};

// Reads the reference `path`. It must be readable, not empty, and text: no NUL byte and no
// control character other than tab, backspace, vertical tab, form feed, carriage return and
// escape (a line that holds only control-Z ends it, as it ends a test file).
std::optional<Problem> load_reference(const std::string& path, Reference& ref);

// The lines of a text as the validator reads them: each ends at a line feed, which is not
// part of it, nor is a carriage return before the line feed; bytes after the last line feed
// are one more line; a line that holds only control-Z ends the text.
struct LineWalker {
  std::string_view rest;

  explicit LineWalker(std::string_view text) : rest(text) {}
  bool next(std::string_view& line);
};

// The lines of a reference from byte `from` up to byte `to` (-1: its end), read forward in a
// bounded buffer. A line stays valid until the next call; `offset()` is where it starts.
class LineReader {
 public:
  explicit LineReader(const Reference& ref, int64_t from = 0, int64_t to = -1);
  bool next(std::string_view& line);
  int64_t offset() const { return line_offset_; }

 private:
  bool fill();  // reads more of the range after what the buffer holds; false at its end

  const Reference* ref_;
  int64_t to_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the unread bytes of the buffer
  int64_t buffer_offset_ = 0;        // where the buffer's first byte stands in the reference
  int64_t line_offset_ = 0;
  bool skip_rest_ = false;           // the last line was longer than kMaxHeldLine
  bool done_ = false;
};

}  // namespace draft
