// Line files: the test file and the instruction file, opened once, read forward one line at a
// time into a 1024-column field, and stepped back by whole lines. Neither file is ever changed:
// both are opened for reading only; a missing one is created empty.
//
// The file is read in large blocks into a buffer of fixed size. A line longer than the buffer
// keeps its first 1024 columns, all that a field holds; the rest of it is passed over without
// being stored, so memory stays the same whatever the lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "textio/condition.h"
#include "textio/field.h"
#include "textio/line_status.h"

namespace textio {

using LineField = Field<kLineColumns>;

// Size of the read buffer: passing and searching lines read up to this many bytes at a time, and
// a line that does not fit is passed over beyond its first columns. Larger blocks cost more in
// cache misses than they save in system calls (see docs/performance.md).
inline constexpr std::size_t kReadBufferSize = std::size_t{256} << 10;
// What a read for the next line asks for at most. Lines read one at a time are used a little at
// a time while the program writes in between; bytes read in smaller blocks are still in the
// processor's cache when their line is read.
inline constexpr std::size_t kLineReadSize = std::size_t{16} << 10;
// The smallest read buffer a test may ask for: a line of byte 26 (with its carriage return and
// line feed) always fits, so a line that does not fit is never one.
inline constexpr std::size_t kMinReadBufferSize = 3;
// Size of each block reread backward by a step back that leaves the buffer.
inline constexpr std::size_t kRereadBlockSize = std::size_t{64} << 10;
// Names longer than this (after "~" is expanded; a relative name is counted without the current
// directory's path) fail the open with condition 43.
inline constexpr std::size_t kMaxPathLength = 4096;

// An open that failed: its condition, the operating system's error number (0 when no system
// call failed) and the full name.
struct OpenFailure {
  Condition condition = Condition::kOpenFailed;
  int os_errno = 0;
  std::string path;
};

// The bytes of the file from file_offset to file_offset + end are in buffer[0, end). The read
// position (the start of the next line to be read) is file_offset + begin; the file descriptor's
// own position is file_offset + end. The line read last is the bytes before the read position
// back to the line feed before them, so a step back finds it without further bookkeeping.
struct LineFile {
  int unit = 0;                     // 11 for the test file, 12 for the instruction file
  std::string path;                 // the name as resolved by the open
  int fd = -1;
  bool owns_fd = true;              // false: a descriptor lent by the caller, never closed here
  std::unique_ptr<char[]> buffer;   // the read buffer, allocated by the first read
  std::size_t capacity = 0;         // its size in bytes (0 before the first read)
  std::size_t begin = 0;            // first byte not yet consumed
  std::size_t end = 0;              // one past the last byte read
  int64_t file_offset = 0;          // offset in the file of buffer[0]
  int64_t next_line = 1;            // number of the line the next read returns
  bool at_eof = false;              // a read reported the end of the file
  bool data_ended = false;          // a read of the file yielded no bytes at file_offset + end
  bool repositionable = true;
  // Size of the buffer the first read allocates (at least kMinReadBufferSize). Tests lower it so
  // that lines straddle refills and are longer than the buffer.
  std::size_t buffer_size = kReadBufferSize;
  std::string long_line_head;       // the first columns of a line longer than the buffer
  std::unique_ptr<char[]> block;    // scratch block for rereading backward (step back)
  // Bytes that searches for a text (read_until_found) have looked through, all searches together:
  // the tests hold the search to a bounded number of looks per byte of the file.
  std::size_t searched_bytes = 0;
  // Bytes that passing lines (skip_lines) has counted line feeds in, all passes together: the
  // tests hold a pass to about the bytes of the lines it passes.
  std::size_t counted_bytes = 0;

  LineFile() = default;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();
};

// The memory of a line file kept between files: a caller that reads many small files in turn (the
// fuzz targets) lends it to each one before its first read and takes it back after its last, so
// that the read buffers are allocated once rather than for every file.
struct LineFileMemory {
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::unique_ptr<char[]> block;
  std::string long_line_head;
};

// Hands `memory` to a file that has not read yet; a buffer of another size than the file asks
// for is left where it is. take_back_memory returns what the file holds to `memory`.
void lend_memory(LineFile& file, LineFileMemory& memory);
void take_back_memory(LineFile& file, LineFileMemory& memory);

// The full name that open_line_file opens for a 260-column name field: blanks and trailing
// NULs removed, "~/" and "~user/" expanded, made absolute against the current directory.
std::string resolve_line_file_name(TextView name);

// The name open_line_file hands to the system for a name field: blanks and trailing NULs removed,
// "~" expanded, a relative name left relative (it opens from the current directory however long
// that directory's path is), a blank one the current directory ("./").
std::string line_file_open_name(TextView name);

// Opens the file named by a 260-column name field for reading, creating it empty when it does
// not exist; a relative name is opened from the current directory. On failure returns what
// failed (with the full name); the caller ends the run with it. `never_create`: a missing file
// fails the open (condition 29) instead, and a directory opens (its first read fails).
std::optional<OpenFailure> open_line_file(LineFile& file, int unit, TextView name, bool never_create = false);

// Reads `fd`, a descriptor the caller keeps open and lends, from its start instead of opening a
// name: a caller that runs many small files in turn (the fuzz targets) opens each once. It is told
// apart as open_line_file tells what it opened (a directory is refused) and is never closed by the
// file; `name` is only what a failure names, and `path` stays empty.
std::optional<OpenFailure> read_lent_descriptor(LineFile& file, int unit, int fd, TextView name);

// Reads the next line into the field: status 0, -1, 22 or 39. Nothing is stored on failure.
// When the line does not end in the buffer, each read asks for up to `read_size` more bytes.
LineStatus read_line(LineFile& file, LineField& into, std::size_t read_size = kLineReadSize);

// Moves back by one line: status 0, 23 or 264.
LineStatus step_back(LineFile& file);

// Passes up to `count` lines exactly as that many reads would, without storing them, and counts
// them in `passed`. Status 0 when all were passed, else the status of the read that failed.
LineStatus skip_lines(LineFile& file, int64_t count, int64_t& passed);

// Reads lines as read_line does until one holds `text` (as `search` finds it in the field); that
// line is left in the field. `passed` counts the lines read, the one found included. Status 0 when
// found, else the status of the read that failed (the field is then not the last line passed).
LineStatus read_until_found(LineFile& file, TextView text, LineField& into, int64_t& passed);

}  // namespace textio
