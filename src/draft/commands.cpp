#include "draft/commands.h"

namespace draft {

namespace {

// A delimiter is a printable character but the blank and '!' (which begins a comment).
constexpr int kFirstDelimiter = 0x21;
constexpr int kPastDelimiters = 0x7f;
constexpr std::size_t kDelimiterChoices = kPastDelimiters - kFirstDelimiter - 1;

}  // namespace

char choose_delimiter(std::string_view text) {
  static constexpr std::string_view kPreferred = "/|:@%^&~;\"'_,.{}[]<>#$?*+-=()`";
  for (char d : kPreferred) {
    if (text.find(d) == std::string_view::npos) return d;
  }
  for (int c = kFirstDelimiter; c < kPastDelimiters; ++c) {
    if (c != '!' && text.find(static_cast<char>(c)) == std::string_view::npos) return static_cast<char>(c);
  }
  return 0;
}

bool has_delimiter(std::string_view text) {
  // A text of fewer characters than there are choices leaves one of them out.
  return text.size() < kDelimiterChoices || choose_delimiter(text) != 0;
}

namespace {

// The command letter, a delimiter, the text and the delimiter again, each given to `put`.
template <typename Put>
bool write_delimited(char command, std::string_view text, Put&& put) {
  const char d = choose_delimiter(text);
  if (d == 0) return false;
  put(command);
  put(d);
  put(text);
  put(d);
  return true;
}

}  // namespace

bool put_delimited(TextBuffer& out, char command, std::string_view text) {
  return write_delimited(command, text, [&](const auto& piece) { out.put(piece); });
}

bool append_delimited(std::string& out, char command, std::string_view text) {
  return write_delimited(command, text, [&](const auto& piece) { out += piece; });
}

std::optional<std::string> delimited(char command, std::string_view text) {
  std::string out;
  if (!append_delimited(out, command, text)) return std::nullopt;
  return out;
}

void CommandLines::add(std::string_view command) {
  if (width > 0 && width + 1 + command.size() > kMaxInstructionLine) {
    text.put('\n');
    width = 0;
  }
  if (width > 0) {
    text.put(' ');
    ++width;
  }
  text.put(command);
  width += command.size();
}

void CommandLines::add_group(const CommandGroup& group) {
  if (group.ends.empty()) return;
  // Each command and the blank before it.
  const std::size_t size = group.text.size() + 1;
  if (width > 0 && width + size > kWrapColumn) {
    text.put('\n');
    width = 0;
  }
  // A group that fits the line whole goes in as it stands: no command of it would wrap.
  const std::size_t blank = width > 0 ? 1 : 0;
  if (width + blank + group.text.size() <= kMaxInstructionLine) {
    if (blank > 0) text.put(' ');
    text.put(group.text.view());
    width += blank + group.text.size();
    return;
  }
  const std::string_view all = group.text.view();
  for (std::size_t i = 0; i < group.ends.size(); ++i) {
    const std::size_t from = i == 0 ? 0 : group.ends[i - 1] + 1;  // after the blank between two
    add(all.substr(from, group.ends[i] - from));
  }
}

}  // namespace draft
