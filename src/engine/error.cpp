// The fatal error stop: one error line naming the command and what went wrong, then stop code 8.
#include "engine/engine.h"
#include "textio/outline.h"
#include "textio/termination.h"

namespace engine {

RunEnd error(Module& m, const VSTATE& v, TextView message) {
  m.end_kind = EndKind::kErrorStop;
  m.end_status = 8;
  m.end_message = message;
  std::string line = "Error executing ";
  line += textio::trim(v.CMDTEXT.view());
  line += " - ";
  line += textio::trim(message);
  if (RunEnd e = textio::write_free(m.out, line)) return e;
  return textio::stop_code_8(m.out);
}

}  // namespace engine
