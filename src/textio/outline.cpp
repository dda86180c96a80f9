// The output line writer. Every completed line, with its line feed, is built in one buffer and
// handed to the operating system in one write; nothing is held back between lines.
#include "textio/outline.h"

#include <string>
#include <string_view>

#include "textio/termination.h"

namespace textio {
namespace {

// Lines up to this long (line feed included) are put together on the stack, so that writing one
// allocates nothing; longer ones in a string.
constexpr std::size_t kStackLineBytes = 256;

RunEnd written(const Out& out, std::string_view bytes) {
  const int refused = write_whole(out.out_fd, bytes);
  if (refused == 0) return kGoOn;
  return unhandled_failure(out, Condition::kWriteFailed, kUnitOutput, kOutputName, refused > 0 ? refused : 0);
}

// Writes `head`, `body` and a line feed as one line.
RunEnd write_parts(const Out& out, std::string_view head, std::string_view body) {
  const std::size_t size = head.size() + body.size() + 1;
  if (size <= kStackLineBytes) {
    char bytes[kStackLineBytes];
    head.copy(bytes, head.size());
    body.copy(bytes + head.size(), body.size());
    bytes[size - 1] = '\n';
    return written(out, std::string_view(bytes, size));
  }
  std::string line;
  line.reserve(size);
  line += head;
  line += body;
  return finish_line(out, line);
}

}  // namespace

// Written out rather than through written(): every check line comes here, and the compiler
// arranges the command loop better around this form (fewer instructions a check).
RunEnd finish_line(const Out& out, std::string& line) {
  line += '\n';
  const int refused = write_whole(out.out_fd, line);
  if (refused == 0) return kGoOn;
  return unhandled_failure(out, Condition::kWriteFailed, kUnitOutput, kOutputName, refused > 0 ? refused : 0);
}

RunEnd write_line(const Out& out, std::string_view line) { return write_parts(out, {}, line); }

RunEnd write_free(const Out& out) { return write_line(out, " "); }

RunEnd write_free(const Out& out, std::string_view text) {
  if (text.empty()) return write_free(out);
  for (std::size_t at = 0; at < text.size(); at += kFreeTextColumns) {
    if (RunEnd end = write_parts(out, " ", text.substr(at, kFreeTextColumns))) return end;
  }
  return kGoOn;
}

}  // namespace textio
