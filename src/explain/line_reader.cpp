// A read-only line reader over stdio's getline.
#include "explain/line_reader.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>

#include "textio/field.h"

namespace explain {

LineReader::~LineReader() {
  if (file != nullptr) std::fclose(file);
  std::free(buffer);
}

bool open_reader(LineReader& reader, const std::string& path) {
  // Only a regular file is read a second time: from a pipe the reader would take the lines
  // that the run itself is to read.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  reader.file = std::fopen(path.c_str(), "rb");
  return reader.file != nullptr;
}

bool next_line(LineReader& reader) {
  if (reader.file == nullptr) return false;
  const ssize_t got = ::getline(&reader.buffer, &reader.capacity, reader.file);
  if (got < 0) return false;
  std::string_view text(reader.buffer, static_cast<std::size_t>(got));
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  reader.line.assign(text.substr(0, static_cast<std::size_t>(textio::kLineColumns)));
  ++reader.number;
  return true;
}

std::string line_of_file(const std::string& path, int64_t number) {
  LineReader reader;
  if (!open_reader(reader, path)) return {};
  while (next_line(reader)) {
    if (reader.number == number) return reader.line;
  }
  return {};
}

}  // namespace explain
