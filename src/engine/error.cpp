// The error stop: one error line naming the command and what went wrong, then stop code 8.
#include "engine/engine.h"
#include "textio/inlining.h"
#include "textio/outline.h"
#include "textio/termination.h"

namespace engine {

KXVALID_RARE [[gnu::cold]] RunEnd error_stop(Output& output, const Command& command, StopReason reason,
                                               TextView field) {
  Ending& ending = output.ending;
  ending.kind = EndKind::kErrorStop;
  ending.status = 8;
  ending.reason = reason;
  ending.message = textio::trim(reason == StopReason::kNotANumber ? field : TextView(stop_text(reason)));
  std::string text;
  append_command_text(text, command);
  std::string line = "Error executing ";
  line += textio::trim(text);
  line += " - ";
  line += ending.message;
  if (RunEnd e = textio::write_free(output.channels, line)) return e;
  return textio::stop_code_8(output.channels);
}

}  // namespace engine
