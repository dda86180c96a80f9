// The output line writer: fixed-layout lines and free-form lines. Every completed
// line, with its line feed, is built in one buffer and handed to the operating system in one
// write; nothing is held back between lines.
#include "textio/outline.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "textio/termination.h"

namespace textio {
namespace {

constexpr std::size_t kFreeText = 79;  // characters of text on a free-form line, after its blank

// Writes `line` (a line feed is appended to it here) to standard output in one write.
RunEnd emit(const Out& out, std::string& line) {
  line += '\n';
  const int refused = write_whole(out.out_fd, line);
  if (refused == 0) return kGoOn;
  return unhandled_failure(out, kCondWriteFailed, kUnitOutput, kOutputName, refused > 0 ? refused : 0);
}

// Appends one item in its slot. The program always gives a slot an item of its own kind, except
// that an integer may stand in a real slot (it is shown as the equal double). Any other pairing
// is a caller's mistake and shows as asterisks: the slot's width, or one for a text slot.
void append_item(std::string& line, const Slot& slot, const Item& item) {
  switch (slot.kind) {
    case Slot::Text:
      if (item.kind == Item::Text) {
        line += item.text;
      } else {
        line += '*';
      }
      return;
    case Slot::Int:
      if (item.kind == Item::Int) {
        line += int_slot(item.integer, slot.width);
      } else {
        line.append(static_cast<std::size_t>(slot.width > 0 ? slot.width : 0), '*');
      }
      return;
    case Slot::Real:
      if (item.kind == Item::Real) {
        append_real_slot(line, item.real);
      } else if (item.kind == Item::Int) {
        append_real_slot(line, static_cast<double>(item.integer));
      } else {
        line.append(17, '*');
      }
      return;
    case Slot::Break:
      return;
  }
}

}  // namespace

int write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : -1;
    }
    if (written == 0) return -1;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

RunEnd write_fixed(const Out& out, std::initializer_list<Slot> layout, std::initializer_list<Item> items) {
  // One buffer, kept from line to line, so that a line costs no allocation.
  thread_local std::string line;
  line.clear();
  const Item* next = items.begin();
  for (const Slot& slot : layout) {
    if (slot.kind == Slot::Break) {
      if (RunEnd end = emit(out, line)) return end;
      line.clear();
      continue;
    }
    // The items are used up: the write ends at the first slot that would need one.
    if (next == items.end()) break;
    append_item(line, slot, *next++);
  }
  // Items beyond the last slot are ignored; no layout of the program has them.
  return emit(out, line);
}

RunEnd write_free(const Out& out) { return write_line(out, " "); }

RunEnd write_free(const Out& out, std::string_view text) {
  if (text.empty()) return write_free(out);
  for (std::size_t at = 0; at < text.size(); at += kFreeText) {
    std::string line(1, ' ');
    line += text.substr(at, kFreeText);
    if (RunEnd end = emit(out, line)) return end;
  }
  return kGoOn;
}

RunEnd write_line(const Out& out, std::string_view line) {
  std::string buffer;
  buffer.reserve(line.size() + 1);
  buffer += line;
  return emit(out, buffer);
}

}  // namespace textio
