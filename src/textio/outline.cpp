// The output line writer. Every completed line, with its line feed, is built in one buffer and
// handed to the operating system in one write; nothing is held back between lines.
#include "textio/outline.h"

#include <string>
#include <string_view>

#include "textio/termination.h"

namespace textio {

RunEnd finish_line(const Out& out, std::string& line) {
  line += '\n';
  const int refused = write_whole(out.out_fd, line);
  if (refused == 0) return kGoOn;
  return unhandled_failure(out, Condition::kWriteFailed, kUnitOutput, kOutputName, refused > 0 ? refused : 0);
}

RunEnd write_line(const Out& out, std::string_view line) {
  std::string buffer;
  buffer.reserve(line.size() + 1);
  buffer += line;
  return finish_line(out, buffer);
}

RunEnd write_free(const Out& out) { return write_line(out, " "); }

RunEnd write_free(const Out& out, std::string_view text) {
  if (text.empty()) return write_free(out);
  for (std::size_t at = 0; at < text.size(); at += kFreeTextColumns) {
    std::string line(1, ' ');
    line += text.substr(at, kFreeTextColumns);
    if (RunEnd end = finish_line(out, line)) return end;
  }
  return kGoOn;
}

}  // namespace textio
