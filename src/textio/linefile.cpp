// Line files: reading a line and stepping back by one.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "textio/inlining.h"
#include "textio/line_rules.h"
#include "textio/linefile.h"

namespace textio {
namespace {

constexpr auto kColumns = static_cast<std::size_t>(LineField::kColumns);
// Bytes kept of a line longer than the buffer: one more than a field holds, so that a carriage
// return dropped before its line feed is known to lie beyond the field unless the line is whole.
constexpr std::size_t kHeadBytes = kColumns + 1;

// Allocates the read buffer and the head of a long line once, at the size asked for. False when
// memory is exhausted.
bool allocate_buffer(LineFile& f) {
  try {
    f.long_line_head.reserve(kHeadBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::size_t size = std::max(f.buffer_size, kMinReadBufferSize);
  f.buffer.reset(new (std::nothrow) char[size]);
  if (f.buffer == nullptr) return false;
  f.capacity = size;
  return true;
}

// Reads what the file gives into [to, to + len), retrying after a signal: the byte count, 0 at
// the end of the data, -1 when the system refuses.
ssize_t read_some(int fd, char* to, std::size_t len) {
  ssize_t n;
  do n = ::read(fd, to, len);
  while (n < 0 && errno == EINTR);
  return n;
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

// The buffer is full and holds no line feed: the line at the read position is longer than the
// buffer. Keeps its first kHeadBytes bytes in long_line_head and reads on, block by block,
// dropping the rest of the line, to its line feed or the end of the data. The buffer then holds
// the last block read, the read position just after the line. Status 0, or 39 when a read fails
// (the field is not touched: nothing is stored).
KXVALID_RARE [[gnu::cold]] LineStatus pass_long_line(LineFile& f) {
  std::string& head = f.long_line_head;
  head.assign(f.buffer.get(), std::min(f.end, kHeadBytes));
  for (;;) {
    f.file_offset += static_cast<int64_t>(f.end);
    f.begin = f.end = 0;
    const ssize_t n = read_some(f.fd, f.buffer.get(), f.capacity);
    if (n < 0) return LineStatus::kReadFailed;
    if (n == 0) {
      f.data_ended = true;
      return LineStatus::kOk;
    }
    f.end = static_cast<std::size_t>(n);
    const char* lf = static_cast<const char*>(std::memchr(f.buffer.get(), kLineFeed, f.end));
    const std::size_t line_bytes = lf != nullptr ? static_cast<std::size_t>(lf - f.buffer.get()) : f.end;
    if (head.size() < kHeadBytes) head.append(f.buffer.get(), std::min(line_bytes, kHeadBytes - head.size()));
    if (lf != nullptr) {
      f.begin = line_bytes + 1;
      return LineStatus::kOk;
    }
  }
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
  char* const buffer = f.buffer.get();
  if (f.begin >= 2) {
    const void* lf = ::memrchr(buffer, kLineFeed, f.begin - 1);
    if (lf != nullptr) {
      f.begin = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer) + 1;
      return true;
    }
  }
  // Not in the buffer: reread the file backward. The block found becomes the buffer, so that
  // further step backs over short lines stay within it.
  const std::size_t block_size = std::min(kRereadBlockSize, f.capacity);
  if (block_size == 0) return false;
  if (f.block == nullptr) {
    f.block.reset(new (std::nothrow) char[kRereadBlockSize]);
    if (f.block == nullptr) return false;
  }
  char* const block = f.block.get();
  int64_t hi = std::min(limit, f.file_offset);
  while (hi > 0) {
    const int64_t lo = std::max<int64_t>(0, hi - static_cast<int64_t>(block_size));
    const auto len = static_cast<std::size_t>(hi - lo);
    if (!pread_full(f.fd, block, len, lo)) return false;
    const void* lf = ::memrchr(block, kLineFeed, len);
    if (lf != nullptr) {
      if (::lseek(f.fd, static_cast<off_t>(hi), SEEK_SET) < 0) return false;
      std::memcpy(buffer, block, len);
      f.file_offset = lo;
      f.end = len;
      f.begin = static_cast<std::size_t>(static_cast<const char*>(lf) - block) + 1;
      f.data_ended = false;
      return true;
    }
    hi = lo;
  }
  return false;  // no line feed before the line: it cannot be line 2 or later
}

// Stores what the line holds in the field and consumes it: the read position moves to `next`.
// A line that ends the file is not consumed: like the end of the file, it stays ahead of the
// read position, and a step back goes back over the line before it.
LineStatus store_line(LineFile& f, LineCut cut, LineField& into) {
  if (cut.kind != LineCutKind::kLine) {
    f.at_eof = true;
    return LineStatus::kEndOfFile;
  }
  try {
    // The line never overlaps the field's own storage.
    into.bytes.assign(held_columns(cut.text));
  } catch (const std::bad_alloc&) {
    return LineStatus::kOutOfMemory;
  }
  f.begin = cut.next;
  ++f.next_line;
  return LineStatus::kOk;
}

// The line does not end in the buffer: more of the file is read, or the line is the last, or it
// is longer than the buffer.
KXVALID_RARE [[gnu::cold]] LineStatus read_line_refilling(LineFile& f, LineField& into, std::size_t read_size) {
  if (f.buffer == nullptr && !allocate_buffer(f)) return LineStatus::kOutOfMemory;
  char* const buffer = f.buffer.get();
  // Find the line feed that ends the next line, reading more of the file while it is missing.
  // Only a read that yields no bytes ends the data; a short read (a pipe, a terminal) does not.
  std::size_t scan = f.begin;
  const char* lf = nullptr;
  bool long_line = false;
  for (;;) {
    if (scan < f.end) {
      lf = static_cast<const char*>(std::memchr(buffer + scan, kLineFeed, f.end - scan));
      if (lf != nullptr) break;
      scan = f.end;
    }
    if (f.data_ended) break;
    if (f.begin > 0) {  // move the pending bytes to the start of the buffer
      const std::size_t pending = f.end - f.begin;
      if (pending > 0) std::memmove(buffer, buffer + f.begin, pending);
      f.file_offset += static_cast<int64_t>(f.begin);
      f.begin = 0;
      f.end = scan = pending;
    }
    if (f.end == f.capacity) {
      long_line = true;
      break;
    }
    const ssize_t n = read_some(f.fd, buffer + f.end, std::min(f.capacity - f.end, read_size));
    if (n < 0) return LineStatus::kReadFailed;
    if (n == 0) {
      f.data_ended = true;
    } else {
      f.end += static_cast<std::size_t>(n);
    }
  }

  if (long_line) {
    // At least kMinReadBufferSize bytes long: never a line of byte 26.
    if (const LineStatus status = pass_long_line(f); status != LineStatus::kOk) return status;
    const LineText held = line_text(f.long_line_head);
    return store_line(f, LineCut{LineCutKind::kLine, held.text, f.begin}, into);
  }
  // The line ends at the line feed found, or is the last one when the data ended.
  const std::size_t cut_end = lf != nullptr ? static_cast<std::size_t>(lf - buffer) + 1 : f.end;
  LineCut cut = cut_line(std::string_view(buffer + f.begin, cut_end - f.begin), f.data_ended || lf != nullptr);
  cut.next += f.begin;
  return store_line(f, cut, into);
}

}  // namespace

LineStatus read_line(LineFile& f, LineField& into, std::size_t read_size) {
  // Most lines end in the buffer: one search finds their line feed.
  if (f.begin < f.end) {
    const char* const from = f.buffer.get() + f.begin;
    const auto* lf = static_cast<const char*>(std::memchr(from, kLineFeed, f.end - f.begin));
    if (lf != nullptr) {
      const LineText held = line_text(std::string_view(from, static_cast<std::size_t>(lf - from)));
      return store_line(f, LineCut{held.ends_file ? LineCutKind::kEndOfFile : LineCutKind::kLine, held.text, static_cast<std::size_t>(lf - f.buffer.get()) + 1}, into);
    }
  }
  return read_line_refilling(f, into, read_size);
}

void lend_memory(LineFile& f, LineFileMemory& memory) {
  if (f.buffer != nullptr || memory.capacity != std::max(f.buffer_size, kMinReadBufferSize)) return;
  f.buffer = std::move(memory.buffer);
  f.capacity = std::exchange(memory.capacity, 0);
  if (f.block == nullptr) f.block = std::move(memory.block);
  f.long_line_head.swap(memory.long_line_head);
  f.long_line_head.clear();
}

void take_back_memory(LineFile& f, LineFileMemory& memory) {
  if (f.buffer == nullptr) return;
  memory.buffer = std::move(f.buffer);
  memory.capacity = std::exchange(f.capacity, 0);
  if (f.block != nullptr) memory.block = std::move(f.block);
  memory.long_line_head.swap(f.long_line_head);
  f.begin = f.end = 0;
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
