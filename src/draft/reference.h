// A reference: the known-good output of a benchmark, held in memory (mapped when it is a
// regular file), checked to be text, and walked line by line as the validator reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace draft {

// How often, in lines, a walk over a reference lets go of the pages it has read.
inline constexpr int64_t kReleaseEvery = 1 << 16;

// Where a reference cannot be used, and why: `line` and `column` are 0 when no place applies.
struct Problem {
  std::string file;
  int64_t line = 0;
  int64_t column = 0;
  std::string message;
};

struct Reference {
  std::string name;  // as given on the command line
  std::string_view bytes;

  Reference() = default;
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  Reference(Reference&& other) noexcept;
  Reference& operator=(Reference&&) = delete;
  ~Reference();

  // Lets the system drop the mapped pages within [from, to), so that memory stays flat however
  // long the reference is; they are read from the file again when needed. Nothing happens to
  // bytes that are not mapped.
  void release(const char* from, const char* to) const;
  // The same for everything before `p`.
  void release_before(const char* p) const { release(bytes.data(), p); }

  void* mapping = nullptr;  // the file mapped whole, or null when `owned` holds the bytes
  std::size_t mapping_size = 0;
  std::string owned;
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

}  // namespace draft
