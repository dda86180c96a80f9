// Reads a file line by line beside the run with the validator's own line files, so that every
// line holds what the validator stores and the file ends where it ends (a line of byte 26
// included). Only a regular file is read: it is opened for reading only, never created or
// changed, and a pipe is never opened a second time (that would take the run's data).
#pragma once

#include <cstdint>
#include <string>

#include "textio/linefile.h"

namespace explain {

struct LineReader {
  textio::LineFile file;
  int64_t number = 0;       // the number of the line in `line`; 0 before the first
  std::string line;         // the line as the validator stores it: at most 1024 bytes
  textio::LineField scratch;

  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
};

// Opens a regular file; false for anything else, or when it cannot be read.
bool open_reader(LineReader& reader, const std::string& path);

// Reads the next line into reader.line; false where the validator's file ends, or when a read
// fails.
bool next_line(LineReader& reader);

// Line `number` of the file (from 1), empty when the file is shorter or cannot be read.
std::string line_of_file(const std::string& path, int64_t number);

}  // namespace explain
