#include "draft/commands.h"

#include <charconv>

namespace draft {

char choose_delimiter(std::string_view text) {
  static constexpr std::string_view kPreferred = "/|:@%^&~;\"'_,.{}[]<>#$?*+-=()`";
  for (char d : kPreferred) {
    if (text.find(d) == std::string_view::npos) return d;
  }
  for (int c = 0x21; c < 0x7f; ++c) {
    if (c != '!' && text.find(static_cast<char>(c)) == std::string_view::npos) return static_cast<char>(c);
  }
  return 0;
}

bool append_delimited(std::string& out, char command, std::string_view text) {
  const char d = choose_delimiter(text);
  if (d == 0) return false;
  out += command;
  out += d;
  out += text;
  out += d;
  return true;
}

std::optional<std::string> delimited(char command, std::string_view text) {
  std::string out;
  if (!append_delimited(out, command, text)) return std::nullopt;
  return out;
}

void append_number(std::string& out, int64_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void CommandLines::add(std::string_view command) {
  if (width > 0 && width + 1 + command.size() > kMaxInstructionLine) {
    text += '\n';
    width = 0;
  }
  if (width > 0) {
    text += ' ';
    ++width;
  }
  text += command;
  width += command.size();
}

void CommandLines::add_group(const CommandGroup& group) {
  // Each command and the blank before it.
  const std::size_t size = group.text.size() + group.ends.size();
  if (width > 0 && width + size > kWrapColumn) {
    text += '\n';
    width = 0;
  }
  std::size_t from = 0;
  for (const std::size_t end : group.ends) {
    add(std::string_view(group.text).substr(from, end - from));
    from = end;
  }
}

}  // namespace draft
