#include "draft/commands.h"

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

std::optional<std::string> delimited(char command, std::string_view text) {
  std::string out;
  if (!append_delimited(out, command, text)) return std::nullopt;
  return out;
}

bool append_delimited(std::string& out, char command, std::string_view text) {
  const char d = choose_delimiter(text);
  if (d == 0) return false;
  out.append(1, command).append(1, d).append(text).append(1, d);
  return true;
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

void CommandLines::add_group(std::span<const std::string> group) {
  std::size_t size = 0;
  for (const std::string& c : group) size += c.size() + 1;
  if (width > 0 && width + size > kWrapColumn) {
    text += '\n';
    width = 0;
  }
  for (const std::string& c : group) add(c);
}

}  // namespace draft
