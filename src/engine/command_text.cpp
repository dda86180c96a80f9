// The command text as the error line names it (CMDTEXT), built from where the command stands in
// the instruction line: the letter, upper-cased, and the columns after it as written, cut where
// the reader cut them.
#include <algorithm>

#include "engine/engine.h"

namespace engine {

void append_command_text(std::string& out, const Command& command) {
  const TextSite& site = command.text_site;
  if (site.line == nullptr) {
    out += command.text.bytes;
    return;
  }
  const std::string_view line = *site.line;
  const std::string_view rest = line.substr(std::min(static_cast<std::size_t>(site.from), line.size()));
  const std::string_view text = rest.substr(0, static_cast<std::size_t>(std::max(site.columns, 0)));
  if (text.empty()) return;
  out += site.letter;
  out += text.substr(1);
}

void keep_command_text(Command& command) {
  if (command.text_site.line == nullptr) return;
  command.text.bytes.clear();
  append_command_text(command.text.bytes, command);
  command.text_site.line = nullptr;
}

}  // namespace engine
