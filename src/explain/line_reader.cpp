// The explainer's line reader: the validator's line file over a descriptor opened here.
#include "explain/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace explain {

bool open_reader(LineReader& reader, const std::string& path) {
  // Non-blocking, so that a FIFO is never waited on; it is closed at once unread.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  reader.file.fd = fd;
  reader.file.path = path;
  return true;
}

bool next_line(LineReader& reader) {
  if (reader.file.fd < 0) return false;
  if (textio::read_line(reader.file, reader.scratch) != textio::LineStatus::kOk) return false;
  reader.line.swap(reader.scratch.bytes);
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
