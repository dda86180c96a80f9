// Line files, part 2: reading a line and stepping back by one.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "textio/linefile.h"

namespace textio {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kControlZ = '\x1a';

// Doubles the buffer (the first growth gives the initial size) without throwing.
// False when it cannot grow: memory is exhausted or the limit is reached.
bool grow(LineFile& f) {
  std::size_t want = f.capacity == 0 ? f.first_capacity : f.capacity * 2;
  if (f.capacity > SIZE_MAX / 2) return false;
  if (want > f.buffer_limit) {
    if (f.capacity >= f.buffer_limit) return false;
    want = f.buffer_limit;
  }
  char* grown = static_cast<char*>(std::realloc(f.buffer, want));
  if (grown == nullptr) return false;
  f.buffer = grown;
  f.capacity = want;
  return true;
}

// Reads exactly len bytes at offset; false on failure or when the file holds fewer.
bool pread_full(int fd, char* to, std::size_t len, int64_t offset) {
  while (len > 0) {
    const ssize_t n = ::pread(fd, to, len, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    len -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Moves the read position to the start of the file: the buffer is emptied (when it begins
// there already, only the position within it changes).
bool rewind(LineFile& f) {
  if (f.file_offset == 0) {
    f.begin = 0;
    return true;
  }
  if (::lseek(f.fd, 0, SEEK_SET) < 0) return false;
  f.file_offset = 0;
  f.begin = f.end = 0;
  f.data_ended = false;
  return true;
}

// Moves the read position to the start of the line read last: just after the last line feed
// before the final byte of that line (its line feed, or the last byte of an unterminated last
// line). Searches the buffer, then the file block by block backward, however long the line is.
bool back_to_line_start(LineFile& f) {
  const int64_t pos = f.file_offset + static_cast<int64_t>(f.begin);
  if (pos < 1) return false;
  const int64_t limit = pos - 1;  // the line feed searched for lies before this offset
  if (f.begin >= 2) {
    const void* lf = ::memrchr(f.buffer, kLineFeed, f.begin - 1);
    if (lf != nullptr) {
      f.begin = static_cast<std::size_t>(static_cast<const char*>(lf) - f.buffer) + 1;
      return true;
    }
  }
  // Not in the buffer: reread the file backward. The block found becomes the buffer, so that
  // further step backs over short lines stay within it.
  const std::size_t block_size = std::min(kRereadBlockSize, f.capacity);
  if (block_size == 0) return false;
  if (f.block == nullptr) {
    f.block = static_cast<char*>(std::malloc(kRereadBlockSize));
    if (f.block == nullptr) return false;
  }
  int64_t hi = std::min(limit, f.file_offset);
  while (hi > 0) {
    const int64_t lo = std::max<int64_t>(0, hi - static_cast<int64_t>(block_size));
    const auto len = static_cast<std::size_t>(hi - lo);
    if (!pread_full(f.fd, f.block, len, lo)) return false;
    const void* lf = ::memrchr(f.block, kLineFeed, len);
    if (lf != nullptr) {
      if (::lseek(f.fd, static_cast<off_t>(hi), SEEK_SET) < 0) return false;
      std::memcpy(f.buffer, f.block, len);
      f.file_offset = lo;
      f.end = len;
      f.begin = static_cast<std::size_t>(static_cast<const char*>(lf) - f.block) + 1;
      f.data_ended = false;
      return true;
    }
    hi = lo;
  }
  return false;  // no line feed before the line: it cannot be line 2 or later
}

}  // namespace

LineStatus read_line(LineFile& f, LineField& into) {
  // Find the line feed that ends the next line, reading more of the file while it is missing.
  // Only a read that yields no bytes ends the data; a short read (a pipe, a terminal) does not.
  std::size_t scan = f.begin;
  const char* lf = nullptr;
  for (;;) {
    if (scan < f.end) {
      lf = static_cast<const char*>(std::memchr(f.buffer + scan, kLineFeed, f.end - scan));
      if (lf != nullptr) break;
      scan = f.end;
    }
    if (f.data_ended) break;
    if (f.begin > 0) {  // move the pending bytes to the start of the buffer
      const std::size_t pending = f.end - f.begin;
      if (pending > 0) std::memmove(f.buffer, f.buffer + f.begin, pending);
      f.file_offset += static_cast<int64_t>(f.begin);
      f.begin = 0;
      f.end = scan = pending;
    }
    if (f.end == f.capacity && !grow(f)) return LineStatus::kLineTooLong;
    ssize_t n;
    do n = ::read(f.fd, f.buffer + f.end, f.capacity - f.end);
    while (n < 0 && errno == EINTR);
    if (n < 0) return LineStatus::kReadFailed;
    if (n == 0) {
      f.data_ended = true;
    } else {
      f.end += static_cast<std::size_t>(n);
    }
  }

  std::size_t len;
  std::size_t next;
  if (lf != nullptr) {
    len = static_cast<std::size_t>(lf - (f.buffer + f.begin));
    next = static_cast<std::size_t>(lf - f.buffer) + 1;
  } else if (f.begin < f.end) {  // the bytes after the last line feed form the last line
    len = f.end - f.begin;
    next = f.end;
  } else {
    f.at_eof = true;
    return LineStatus::kEndOfFile;
  }
  const char* line = f.buffer + f.begin;
  if (len > 0 && line[len - 1] == kCarriageReturn) --len;
  if (len == 1 && line[0] == kControlZ) {
    // Counts as the end of the file. The line is not consumed: like the end of the file, it
    // stays ahead of the read position, and a step back goes back over the line before it.
    f.at_eof = true;
    return LineStatus::kEndOfFile;
  }
  try {
    into.bytes.assign(line, std::min<std::size_t>(len, LineField::kColumns));
  } catch (const std::bad_alloc&) {
    return LineStatus::kLineTooLong;
  }
  f.begin = next;
  ++f.next_line;
  return LineStatus::kOk;
}

LineStatus step_back(LineFile& f) {
  if (f.at_eof) {
    f.at_eof = false;
    return LineStatus::kOk;
  }
  if (!f.repositionable) return LineStatus::kNotRepositionable;
  if (f.next_line <= 1) return LineStatus::kOk;
  if (f.next_line == 2) {
    if (!rewind(f)) return LineStatus::kStepBackFailed;
  } else if (!back_to_line_start(f)) {
    return LineStatus::kStepBackFailed;
  }
  --f.next_line;
  return LineStatus::kOk;
}

}  // namespace textio
