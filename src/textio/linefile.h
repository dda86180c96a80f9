// Line files: the test file and the instruction file, opened once, read forward one line at a
// time into a 1024-column field, and stepped back by whole lines. Neither file is ever changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "textio/field.h"

namespace textio {

// Statuses of reading operations.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kEndOfFile = -1;
inline constexpr int32_t kLineTooLong = 22;
inline constexpr int32_t kStepBackFailed = 23;
inline constexpr int32_t kReadFailed = 39;
inline constexpr int32_t kNotRepositionable = 264;

using LineField = Field<1024>;

// An open that failed: its condition, the operating system's error number and the full name.
struct OpenFailure {
  int condition = 0;
  int os_errno = 0;
  std::string path;
};

struct LineFile {
  int unit = 0;                  // 11 for the test file, 12 for the instruction file
  std::string path;              // the name as resolved by the open
  int fd = -1;
  std::vector<char> buffer;      // holds at least the current line
  std::size_t begin = 0;         // first byte not yet consumed
  std::size_t end = 0;           // one past the last byte read
  int64_t file_offset = 0;       // offset in the file of buffer[0]
  int32_t next_line = 1;         // number of the line the next read returns
  bool at_eof = false;           // a read reported the end of the file
  bool data_ended = false;       // a read of the file yielded no bytes
  bool repositionable = true;

  LineFile() = default;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();
};

// Opens the file named by a 260-column name field. On failure returns what failed; the caller
// ends the run with it.
std::optional<OpenFailure> open_line_file(LineFile& file, int unit, TextView name);

// Reads the next line into the field: status 0, -1, 22 or 39. Nothing is stored on failure.
int32_t read_line(LineFile& file, LineField& into);

// Moves back by one line: status 0, 23 or 264.
int32_t step_back(LineFile& file);

}  // namespace textio
