// The command text as the error line names it (CMDTEXT), built from where the command stands in
// the instruction line: the letter, upper-cased, and the columns after it as written, cut where
// the reader cut them.
#include <algorithm>

#include "engine/engine.h"

namespace engine {

namespace {

// The columns of the command as written in its line, the letter as it stands there.
std::string_view as_written(const TextSite& site) {
  const std::string_view line = *site.line;
  const std::size_t from = std::min(static_cast<std::size_t>(site.from), line.size());
  const std::size_t columns = std::min(static_cast<std::size_t>(std::max(site.columns, 0)), line.size() - from);
  return std::string_view(line.data() + from, columns);
}

}  // namespace

void append_command_text(std::string& out, const Command& command) {
  const TextSite& site = command.text_site;
  if (site.line == nullptr) {
    out += command.text.bytes;
    return;
  }
  const std::string_view text = as_written(site);
  if (text.empty()) return;
  out += site.letter;
  out += text.substr(1);
}

std::string_view command_text(const Command& command, std::string& spare) {
  const TextSite& site = command.text_site;
  if (site.line == nullptr) return command.text.bytes;
  const std::string_view text = as_written(site);
  if (text.empty() || text.front() == site.letter) return text;
  spare.clear();
  append_command_text(spare, command);
  return spare;
}

void keep_command_text(Command& command) {
  if (command.text_site.line == nullptr) return;
  command.text.bytes.clear();
  append_command_text(command.text.bytes, command);
  command.text_site.line = nullptr;
}

}  // namespace engine
