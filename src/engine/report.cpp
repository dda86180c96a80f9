// The benchmark report of R: one report line between two blank lines, and the counts.
#include "engine/engine.h"
#include "textio/outline.h"

namespace engine {

RunEnd report1(Module& m, VSTATE& v) {
  using textio::kI4;
  using textio::kT;
  if (RunEnd e = textio::write_free(m.out)) return e;
  const std::string_view name = textio::trim(v.NAME.view());
  RunEnd written;
  if (v.NFAIL >= 1) {
    written = textio::write_fixed(m.out, {kT, kT, kI4, kT, kI4, kT},
                                  {name, " FAILED ", v.NFAIL, " fails and ", v.NPASS, " passes"});
    ++v.NBFAIL;
  } else if (v.NFAIL + v.NPASS != 0) {
    written = textio::write_fixed(m.out, {kT, kT, kI4, kT, kI4, kT},
                                  {name, " PASSED ", v.NPASS, " tests - no failures"});
    ++v.NBPASS;
  } else {
    written = textio::write_fixed(m.out, {kT, kT, kI4, kT, kI4, kT}, {name, " ????? - no tests"});
  }
  if (written) return written;
  v.NPASS = 0;
  v.NFAIL = 0;
  return textio::write_free(m.out);
}

}  // namespace engine
