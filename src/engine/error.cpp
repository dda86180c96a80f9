// The fatal error stop: one error line naming the command and what went wrong, then stop code 8.
#include "engine/kxvalidator.h"
#include "textio/outline.h"
#include "textio/termination.h"

namespace kxvalidator {

RunEnd error(Module& m, const VSTATE& v, TextView message) {
  std::string line = "Error executing ";
  line += textio::trim(v.CMDTEXT.view());
  line += " - ";
  line += textio::trim(message);
  if (RunEnd e = textio::write_free(m.out, line)) return e;
  return textio::stop_code_8(m.out);
}

}  // namespace kxvalidator
