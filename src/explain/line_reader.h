// Reads a file line by line the way the validator stores lines: the line feed ends a line, a
// carriage return before it is dropped, and only the first 1024 bytes are kept. The file is
// opened for reading only: it is never created or changed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace explain {

struct LineReader {
  std::FILE* file = nullptr;
  int64_t number = 0;       // the number of the line in `line`; 0 before the first
  std::string line;
  char* buffer = nullptr;   // getline's buffer, reused
  std::size_t capacity = 0;

  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();
};

// Opens a regular file; false for anything else, or when it cannot be read.
bool open_reader(LineReader& reader, const std::string& path);

// Reads the next line into reader.line; false at the end of the file.
bool next_line(LineReader& reader);

// Line `number` of the file (from 1), empty when the file is shorter or cannot be read.
std::string line_of_file(const std::string& path, int64_t number);

}  // namespace explain
